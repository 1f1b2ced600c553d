#pragma once
#include <cstdint>

#include "engine/core/Object.h"

namespace ns {

// Drives the tape look at run time: blinks the red recording dot and plays glitches, in which
// the picture loses colour, gets noisier and its distortion jumps at random. The VHS image
// effect it drives is the engine's class-wide one; its on/off switch belongs to the settings.
// A new overlay replaces the registered one.
class VHSOverlay : public Component {
 public:
  GameObject* redDotObj = nullptr;  // may be empty: no dot, no blinking
  float redDotDelay = 1;
  bool redDotState = true;
  float effectEndTime = 0;  // game time at which the running glitches end
  float savedSaturation = 0.75f;
  float savedNoiseAmount = 0.05f;
  float savedDistortionAmount = 0;

  static inline VHSOverlay* Instance = nullptr;

  // A glitch of `duration` seconds from the next frame on; the distortion jumps every
  // `shakeDelay` seconds within +-shakeAmplitude. Glitches that overlap share one end, the later
  // of theirs, so a long glitch (a null zone's, held until StopGlitch) is never cut short by a
  // brief one.
  void Glitch(float duration, float shakeDelay, float shakeAmplitude);
  // Every running glitch ends at its next check (within one shake delay), and one asked for
  // this frame does not begin.
  void StopGlitch();
  // The strongest jump that keeps the picture from rolling (the tape shader starts its roll
  // above 0.15).
  static constexpr float kMaxSteadyDistortion = 0.12f;
  bool IsGlitching() const { return running_ > 0; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ChangeRedDotState();
  void Restore();
  Routine GlitchRoutine(float duration, float shakeDelay, float shakeAmplitude, uint64_t stops);

  int running_ = 0;
  uint64_t stops_ = 0;
};

}  // namespace ns
