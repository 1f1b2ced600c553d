#include "game/core/FPSCounter.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/GameManager.h"

namespace ns {

void FPSCounter::Update() {
  if (Time::timeScale == 0) return;
  timeUI += Time::deltaTime;
  timeStats += Time::deltaTime;
  ++framesUI;
  ++framesStats;
  if (timeUI >= uiUpdateInterval) {
    if (txt) txt->SetText(std::to_string(static_cast<int>(framesUI / timeUI)));
    timeUI = 0;
    framesUI = 0;
  }
  if (timeStats >= statsUpdateInterval) {
    int average = static_cast<int>(framesStats / timeStats);
    timeStats = 0;
    framesStats = 0;
    // A render benchmark measures the settings it was given, so it must not lower them.
    if (average <= kLowFps && GameManager::Instance && !LaunchOptions::Get().benchRender)
      GameManager::Instance->LowFPSDetected();
  }
}

}  // namespace ns
