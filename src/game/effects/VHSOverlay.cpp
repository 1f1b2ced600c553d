#include "game/effects/VHSOverlay.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ComfortSettings.h"
#include "engine/render/Render.h"

namespace ns {

void VHSOverlay::Awake() {
  if (Instance && Instance != this) {
    // The old overlay stops acting now; its object goes at the end of the frame.
    VHSOverlay* old = Instance;
    old->StopAllRoutines();
    old->CancelInvoke();
    if (old->running_ > 0) old->Restore();
    old->running_ = 0;
    if (old->gameObject()) Destroy(old->gameObject());
  }
  Instance = this;
}

void VHSOverlay::Start() {
  if (redDotObj)
    InvokeRepeating("ChangeRedDotState", redDotDelay, redDotDelay, [this] { ChangeRedDotState(); });
  savedSaturation = VHSEffect::saturation;
  savedNoiseAmount = VHSEffect::noiseAmount;
  savedDistortionAmount = VHSEffect::distortionAmount;
}

void VHSOverlay::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  CancelInvoke("ChangeRedDotState");
  // A glitch cut off by a scene load must not leave the next scene's overlay saving a washed
  // out picture as its normal one.
  if (running_ > 0) Restore();
  running_ = 0;
}

void VHSOverlay::ChangeRedDotState() {
  redDotState = !redDotState;
  if (redDotObj) redDotObj->SetActive(redDotState);
}

void VHSOverlay::Glitch(float duration, float shakeDelay, float shakeAmplitude) {
  StartRoutine("Glitch", GlitchRoutine(duration, shakeDelay, shakeAmplitude, stops_));
}

void VHSOverlay::StopGlitch() {
  effectEndTime = 0;
  ++stops_;
}

void VHSOverlay::Restore() {
  VHSEffect::saturation = savedSaturation;
  VHSEffect::noiseAmount = savedNoiseAmount;
  VHSEffect::distortionAmount = savedDistortionAmount;
}

Routine VHSOverlay::GlitchRoutine(float duration, float shakeDelay, float shakeAmplitude,
                                  uint64_t stops) {
  co_await NextFrame();
  // Asked for and stopped within one frame (a zone entered and left in the same frame): the
  // stop wins, or the glitch would outlive the zone by its whole length.
  if (stops != stops_) co_return;
  ++running_;
  VHSEffect::saturation = 0.2f;
  VHSEffect::noiseAmount = 0.2f;
  effectEndTime = std::max(effectEndTime, Time::time + std::max(duration, 0.f));
  // The player's comfort settings soften the jumps; with flashing reduced they stay below the
  // strength at which the tape loses its hold and rolls.
  float amplitude = shakeAmplitude * ComfortSettings::ShakeScale();
  if (!ComfortSettings::AllowRoll()) amplitude = std::min(amplitude, kMaxSteadyDistortion);
  while (Time::time < effectEndTime) {
    co_await WaitSeconds(shakeDelay);
    VHSEffect::distortionAmount = Random::Range(-amplitude, amplitude);
  }
  Restore();
  --running_;
}

}  // namespace ns
