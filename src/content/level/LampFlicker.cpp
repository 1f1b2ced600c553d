/*
 * Runs one failing tube as a small state machine: lit, blacked out, or in a burst of quick
 * toggles. Update acts once nextChange_ has passed, and its choices reach the light and panel
 * through Set.
 */
#include "content/level/LampFlicker.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ComfortSettings.h"

namespace ns::content {

void LampFlicker::Start() { nextChange_ = Time::time + Random::Range(0.5f, 4.f); }

void LampFlicker::Set(float level) {
  level_ = level;
  // level_ keeps the value before softening and dimming, so SetDim can replay it without applying
  // either twice.
  level = ComfortSettings::Soften(level) * dim_;
  if (lamp) lamp->intensity = onIntensity * level;
  if (panel)
    panel->emission = Color(onEmission.r * level, onEmission.g * level, onEmission.b * level, 1);
}

void LampFlicker::SetDim(float dim) {
  if (dim == dim_) return;
  dim_ = dim;
  Set(level_);
}

void LampFlicker::Update() {
  if (Time::time < nextChange_) return;
  // Each change holds at least as long as "Reduce flashing" allows.
  const float minHold = ComfortSettings::MinHold(0);
  if (burst_ > 0) {
    --burst_;
    lit_ = !lit_;
    Set(lit_ ? Random::Range(0.6f, 1.f) : Random::Range(0.f, 0.15f));
    nextChange_ = Time::time + std::max(minHold, Random::Range(0.03f, 0.12f));
    return;
  }
  if (!lit_) {
    lit_ = true;
    Set(1);
    nextChange_ = Time::time + std::max(minHold, Random::Range(1.5f, 6.f));
    return;
  }
  if (Random::value() < 0.25f) {  // a short blackout
    lit_ = false;
    Set(0);
    nextChange_ = Time::time + std::max(minHold, Random::Range(0.3f, 1.2f));
  } else {
    // A burst starts lit, and doubling makes its toggle count even, so it also ends lit: 3 gives 6
    // toggles.
    burst_ = 2 * Random::Range(2, 6);
    nextChange_ = Time::time;
  }
}

}  // namespace ns::content
