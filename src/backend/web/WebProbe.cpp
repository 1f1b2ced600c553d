// A read-only look at the running game for the page's tests and for a developer's console:
// Module.ccall("GameState", "string") gives one JSON object. Nothing here changes the game.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* GameState() {
  using namespace ns;
  static std::string text;
  nlohmann::json j;
  j["scene"] = SceneManager::activeSceneIndex();
  j["time"] = Time::time;
  j["timeScale"] = Time::timeScale;
  j["volume"] = AudioListener::volume;
  j["soundHeld"] = AudioListener::pause;
  j["cursorLocked"] = Cursor::lockState == CursorLockMode::Locked;
  j["screen"] = {Screen::width, Screen::height};
  j["touches"] = Input::touchCount();
  // The player's object keeps its name; its tag changes during the intro.
  if (GameObject* p = GameObject::Find("Player")) {
    const Vector3 pos = p->transform().position();
    j["player"] = {pos.x, pos.y, pos.z};
    j["yaw"] = p->transform().eulerAngles().y;
  }
  text = j.dump();
  return text.c_str();
}

// Where the topmost visible, usable control labelled so stands, as fractions of the canvas from
// its top left ({"x":..,"y":..}), or {} when none reads so: tests click controls by their labels
// rather than by where a layout happened to put them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ControlAt(const char* label) {
  using namespace ns;
  static std::string text;
  nlohmann::json j = nlohmann::json::object();
  GameObject* go = label ? EventSystem::FindLabelled(label) : nullptr;
  const RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
  if (rt && Screen::width > 0 && Screen::height > 0) {
    const Vector4 r = rt->ScreenRect();
    j["x"] = (r.x + r.z * 0.5f) / float(Screen::width);
    j["y"] = 1.f - (r.y + r.w * 0.5f) / float(Screen::height);
  }
  text = j.dump();
  return text.c_str();
}
