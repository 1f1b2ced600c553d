#pragma once
#include "engine/core/Object.h"
#include "engine/platform/Application.h"

// Small helpers shared by the main menu's source files.
namespace ns::mainmenu {

inline bool IsBrowser() { return Application::platform() == RuntimePlatform::Browser; }

inline void Show(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace ns::mainmenu
