#pragma once
#include <algorithm>

namespace ns {

// How much the picture may flash, shake and sway. The player's comfort settings write it; every
// effect that flickers a light, flashes or shakes the picture, rolls the tape or sways the
// camera reads it here.
struct ComfortSettings {
  // "Reduce flashing": flickers change at most kReducedChangesPerSecond times a second and swing
  // half as far, nothing flashes brighter than the normal picture, glitches keep only a light
  // shake and no tracking roll.
  static inline bool reduceFlashing = false;
  static constexpr float kReducedChangesPerSecond = 3;
  static constexpr float kReducedSwing = 0.5f;
  static constexpr float kReducedShake = 0.25f;
  // Strengths the player chose, 0 (none) to 1 (as made).
  static inline float cameraShake = 1;
  static inline float headBob = 1;

  // The stricter of an effect's own rate limit (0: none) and the comfort one.
  static float MaxChangesPerSecond(float own) {
    if (!reduceFlashing) return own;
    return own > 0 ? std::min(own, kReducedChangesPerSecond) : kReducedChangesPerSecond;
  }
  // How long a light level must be held at least, given the effect's own limit.
  static float MinHold(float own) {
    const float rate = MaxChangesPerSecond(own);
    return rate > 0 ? 1.f / rate : 0.f;
  }
  // A flicker's level (relative to normal = 1): the swing is softened and a flash never goes
  // brighter than normal while flashing is reduced.
  static float Soften(float level) {
    if (!reduceFlashing) return level;
    return std::min(1.f + (level - 1.f) * kReducedSwing, 1.f);
  }
  // Factor for any shake of the camera or the picture.
  static float ShakeScale() {
    return std::clamp(cameraShake, 0.f, 1.f) * (reduceFlashing ? kReducedShake : 1.f);
  }
  // Whether a glitch may roll the picture (the tape's tracking roll) or flash it white.
  static bool AllowRoll() { return !reduceFlashing; }
  static bool AllowWhiteFlash() { return !reduceFlashing; }

  static void ResetToStock() {
    reduceFlashing = false;
    cameraShake = 1;
    headBob = 1;
  }
};

}  // namespace ns
