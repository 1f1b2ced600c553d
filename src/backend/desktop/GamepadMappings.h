#pragma once
#include <string>

namespace ns {

// Gamepad button layouts for GLFW: the bundled assets/input/gamecontrollerdb.txt, then whatever
// SDL_GAMECONTROLLERCONFIG holds, so a player's own mapping wins.
struct GamepadMappings {
  // Needs GLFW initialised. Logs what was read; a bad line or file is logged, never fatal.
  static void Load();
  // The mapping lines of a text for this platform: comments, blank lines and other platforms'
  // lines left out, each line ending in a newline.
  static std::string LinesFor(const std::string& text, const std::string& platform, int& count);
  static std::string BundledPath();
};

}  // namespace ns
