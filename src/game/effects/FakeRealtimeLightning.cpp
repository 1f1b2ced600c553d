/*
 * Runs one endless routine that writes dark and bright levels into BrightnessPP and waits between
 * them. The routine's handle is the shared state: nonzero means blinking, and StartBlinking,
 * StopBlinking and LightLevel all decide by it. Every level passes through Set, which keeps
 * brightness_ and the screen pass in step.
 */
#include "game/effects/FakeRealtimeLightning.h"

#include <algorithm>

#include "engine/core/Events.h"
#include "engine/core/Random.h"
#include "engine/render/ComfortSettings.h"
#include "game/effects/BrightnessPP.h"

namespace ns {

void FakeRealtimeLightning::Awake() { Instance = this; }

void FakeRealtimeLightning::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void FakeRealtimeLightning::Start() {
  // Read before any flicker moves it, this is the level that StopBlinking restores.
  if (BrightnessPP::Instance) standardBrightness = BrightnessPP::Instance->Brightness;
  brightness_ = standardBrightness;
}

// Deactivation ends the routine behind our back: end it properly, so the light comes back.
void FakeRealtimeLightning::OnDisable() { StopBlinking(); }

void FakeRealtimeLightning::StartBlinking() {
  // A second routine would fight the first over the brightness, and its handle would overwrite the
  // only one StopBlinking can stop.
  if (blinkRoutineHandle_ != 0 || !isActiveAndEnabled()) return;
  blinkRoutineHandle_ = StartRoutine("Blink", Blink());
  Events::Emit("flicker", {{"on", true}});
}

void FakeRealtimeLightning::StopBlinking() {
  if (blinkRoutineHandle_ == 0) return;
  StopRoutine(blinkRoutineHandle_);
  blinkRoutineHandle_ = 0;
  Set(standardBrightness);
  Events::Emit("flicker", {{"on", false}});
}

float FakeRealtimeLightning::LightLevel() const {
  // The second test also keeps the division below from dividing by zero.
  if (blinkRoutineHandle_ == 0 || standardBrightness <= 0) return 1;
  return brightness_ / standardBrightness;
}

void FakeRealtimeLightning::Set(float brightness) {
  // With flashing reduced the swing is softer and no flash goes brighter than normal.
  if (standardBrightness > 0)
    brightness = standardBrightness * ComfortSettings::Soften(brightness / standardBrightness);
  brightness_ = brightness;
  if (BrightnessPP::Instance) BrightnessPP::Instance->Brightness = brightness;
}

float FakeRealtimeLightning::Hold(float seconds) const {
  // The limit only lengthens a hold: a drawn 0.03 s becomes the minimum, while a longer draw stays
  // as it is.
  return std::max(seconds, ComfortSettings::MinHold(timing.maxChangesPerSecond));
}

Routine FakeRealtimeLightning::Blink() {
  const Timing& k = timing;
  for (;;) {
    Set(darkBrightness);
    co_await WaitSeconds(Hold(Random::Range(k.darkHold.x, k.darkHold.y)));
    Set(standardBrightness * Random::Range(k.brightFactor.x, k.brightFactor.y));
    co_await WaitSeconds(Hold(Random::Range(k.brightHold.x, k.brightHold.y)));
    // With burstChance 0.4 the draw must exceed 0.6, so about 40% of cycles end in a burst.
    if (Random::value() > 1.f - k.burstChance) {
      const int n = Random::Range(1, k.burstMax + 1);
      for (int i = 0; i < n; ++i) {
        Set(darkBrightness * Random::Range(k.burstDarkFactor.x, k.burstDarkFactor.y));
        co_await WaitSeconds(Hold(Random::Range(k.burstDarkHold.x, k.burstDarkHold.y)));
        // At burstFade 0.15 the third flash (i = 2) is scaled by 0.7.
        Set(standardBrightness * Random::Range(k.burstBrightFactor.x, k.burstBrightFactor.y) *
            (1.f - k.burstFade * float(i)));
        co_await WaitSeconds(Hold(Random::Range(k.burstBrightHold.x, k.burstBrightHold.y)));
      }
    }
    const float pause = Random::Range(k.pause.x, k.pause.y);
    // The last bright level stays up during this pause. A draw of 0.8 less pauseCut 0.3 halves it;
    // draws up to 0.3 skip it.
    co_await WaitSeconds(pause * std::clamp(Random::value() - k.pauseCut, 0.f, 1.f));
  }
}

}  // namespace ns
