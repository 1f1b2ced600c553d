#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include "backend/Backend.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/LaunchOptions.h"

namespace ns::test {

// A screenshot run: the whole game in a real window from the main menu, a driver component
// steering it, and LaunchOptions::screenshots naming the pictures and their times. Off unless
// $NOSIGNAL_SHOTS_DIR is set; needs a display (xvfb-run).
struct ShotSession {
  // Where the pictures go, with a trailing "/"; empty when no run was asked for.
  static std::string Dir() {
    const char* dir = std::getenv("NOSIGNAL_SHOTS_DIR");
    return dir && *dir ? std::string(dir) + "/" : std::string();
  }
  // The language of the run: $NOSIGNAL_SHOTS_LANG, else "en".
  static std::string Lang() {
    const char* lang = std::getenv("NOSIGNAL_SHOTS_LANG");
    return lang && *lang ? lang : "en";
  }
  // A fresh engine with the system language `lang` and the desktop backend started; null when
  // there is no window here.
  static std::unique_ptr<Backend> Open(const std::string& lang) {
    Engine::Reset();
    Application::Reset();
    Application::SetSystemLanguage(lang);
    KeyValueStore::SetCurrent(std::make_unique<MemoryKeyValueStore>());
    auto backend = CreateDesktopBackend();
    if (!backend || !backend->Init()) return nullptr;
    return backend;
  }
  // Loads the menu, adds the driver on an object of its name and plays until the game quits;
  // then clears the shots and the mode and resets the engine. Returns the game's exit code.
  template <class Driver>
  static int Run(Backend& backend, const char* driverName) {
    content::RegisterScenes();
    SceneManager::LoadScene(0);
    SceneManager::ProcessPendingLoad();
    GameObject::Create(driverName)->AddComponent<Driver>();
    const int rc = backend.Run();
    auto& o = LaunchOptions::Get();
    o.screenshots.clear();
    o.mode.reset();
    Engine::Reset();
    return rc;
  }
};

}  // namespace ns::test
