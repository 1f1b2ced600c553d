#include "game/monsters/BlinkMeter.h"

#include <cstdio>

#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "game/core/GameData.h"
#include "game/monsters/StatueCntrl.h"
#include "game/platform/HalvornSDK.h"

namespace ns {

void BlinkMeter::Awake() {
  Instance = this;
  if (obj) obj->SetActive(false);
}

void BlinkMeter::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

std::string BlinkMeter::CountdownText(float seconds, bool isRus) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", double(seconds));
  // The last frame may run a hair below zero; a minus sign on nothing would only puzzle.
  std::string s = buf;
  if (s == "-0.0") s = "0.0";
  return s + (isRus ? " сек" : " sec");
}

void BlinkMeter::Activate() {
  isActive_ = true;
  if (obj) obj->SetActive(true);
  if (blinkRoutine_) StopRoutine(blinkRoutine_);
  // Cut off in the middle of a blink, the eyes open again here: otherwise the screen would
  // stay dark, and the Statue keep rushing, for the whole of the next countdown.
  if (eyesClosed_) OpenEyes(false);
  blinkRoutine_ = StartRoutine("BlinkRoutine", BlinkRoutine());
}

void BlinkMeter::Deactivate() {
  isActive_ = false;
  if (obj) obj->SetActive(false);
}

void BlinkMeter::ForceDeactivate() {
  Deactivate();
  if (blinkRoutine_) StopRoutine(blinkRoutine_);
  blinkRoutine_ = 0;
  if (blinkPanel) blinkPanel->SetActive(false);
  if (eyesClosed_) {
    eyesClosed_ = false;
    Events::Emit("blink", {{"closed", false}, {"forced", true}});
  }
}

void BlinkMeter::OpenEyes(bool completed) {
  eyesClosed_ = false;
  if (blinkPanel) blinkPanel->SetActive(false);
  if (StatueCntrl::Instance) StatueCntrl::Instance->PlayerBlinking(false);
  if (completed && GameData::data) ++GameData::data->blinksCount;
  Events::Emit("blink", {{"closed", false},
                         {"count", GameData::data ? int(GameData::data->blinksCount) : 0}});
}

Routine BlinkMeter::BlinkRoutine() {
  while (isActive_) {
    currentTime_ = blinkCooldown;
    while (currentTime_ > 0) {
      currentTime_ -= Time::deltaTime;
      if (progressBar)
        progressBar->fillAmount = blinkCooldown > 0 ? currentTime_ / blinkCooldown : 0;
      if (timerTxt) timerTxt->SetText(CountdownText(currentTime_, HalvornSDK::IsRus));
      co_await NextFrame();
    }
    if (progressBar) progressBar->fillAmount = 0;
    eyesClosed_ = true;
    if (blinkPanel) blinkPanel->SetActive(true);
    if (StatueCntrl::Instance) StatueCntrl::Instance->PlayerBlinking(true);
    Events::Emit("blink", {{"closed", true}});
    co_await WaitSeconds(blinkTime);
    OpenEyes(true);
  }
}

}  // namespace ns
