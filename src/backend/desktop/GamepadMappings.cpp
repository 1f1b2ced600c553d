/*
 * Reads controller mapping text, keeps the lines meant for Linux and hands them to GLFW. Load
 * takes the bundled file first and the environment variable second, because GLFW replaces a
 * mapping it already has for a GUID with the later one. Neither source is required: a missing file
 * or a rejected line ends in a log message and loading goes on.
 */
#include "backend/desktop/GamepadMappings.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AssetsDir.h"

namespace ns {

namespace {

std::vector<std::string> Folders() { return {AssetsDir::Get() + "/input"}; }

bool Update(const std::string& lines, const std::string& from) {
  // Nothing to add counts as success, so a source whose lines were all filtered out logs no
  // warning.
  if (lines.empty()) return true;
  if (glfwUpdateGamepadMappings(lines.c_str()) == GLFW_TRUE) return true;
  Log::Warning("Gamepad mappings from " + from + " were not all understood");
  return false;
}

}  // namespace

std::string GamepadMappings::BundledPath() {
  for (const std::string& d : Folders()) {
    // The overload with an error code answers false for a path it cannot examine instead of
    // throwing.
    std::error_code ec;
    const std::string p = d + "/gamecontrollerdb.txt";
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return "";
}

std::string GamepadMappings::LinesFor(const std::string& text, const std::string& platform,
                                      int& count) {
  std::string out;
  count = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    // A GUID, a name and at least one button.
    if (std::count(line.begin(), line.end(), ',') < 2 || line.find(':') == std::string::npos)
      continue;
    const size_t at = line.find("platform:");
    if (at != std::string::npos) {
      const size_t end = line.find(',', at);
      // `at + 9` steps over the nine characters of "platform:", so "platform:Linux," gives
      // "Linux"; without a closing comma the value runs to the end of the line. A line with no
      // platform field skips this test and is kept.
      const std::string p = line.substr(at + 9, end == std::string::npos ? end : end - at - 9);
      if (p != platform) continue;
    }
    out += line + "\n";
    ++count;
  }
  return out;
}

void GamepadMappings::Load() {
  int bundled = 0, fromEnv = 0;
  const std::string path = BundledPath();
  if (path.empty()) {
    Log::Warning(
        "Gamepad mappings: assets/input/gamecontrollerdb.txt not found; GLFW's own are used");
  } else {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    Update(LinesFor(ss.str(), "Linux", bundled), path);
  }
  if (const char* env = std::getenv("SDL_GAMECONTROLLERCONFIG"); env && *env)
    Update(LinesFor(env, "Linux", fromEnv), "SDL_GAMECONTROLLERCONFIG");
  Log::Info("Gamepad mappings: " + std::to_string(bundled) + " bundled, " +
            std::to_string(fromEnv) + " from SDL_GAMECONTROLLERCONFIG");
  for (int j = GLFW_JOYSTICK_1; j <= GLFW_JOYSTICK_LAST; ++j)
    if (glfwJoystickIsGamepad(j))
      Log::Info(std::string("Gamepad: ") + (glfwGetGamepadName(j) ? glfwGetGamepadName(j) : "?"));
}

}  // namespace ns
