/*
 * Eases amplitude towards the static TargetAmplitude and hands the values to the material every
 * frame. Awake overwrites that shared target with this pass's own amplitude.
 */
#include "game/effects/FullscreenDistortionEffect.h"

#include <cmath>

#include "engine/core/Time.h"

namespace ns {

void FullscreenDistortionEffect::Awake() {
  TargetAmplitude = amplitude;
  Apply();
}

void FullscreenDistortionEffect::Update() {
  if (amplitude != TargetAmplitude) {
    // Each step covers a fraction of the remaining gap, so the snap below is needed to finish;
    // clamping the fraction prevents overshoot on long frames.
    amplitude +=
        (TargetAmplitude - amplitude) * Mathf::Clamp01(Time::deltaTime * amplitudeLerpSpeed);
    if (TargetAmplitude == 0 && std::fabs(amplitude) < 0.0001f)
      amplitude = 0;
    else if (std::fabs(amplitude - TargetAmplitude) < 0.0001f)
      amplitude = TargetAmplitude;
  }
  Apply();
}

void FullscreenDistortionEffect::Apply() {
  // The frame list takes the pass through its material; without one nothing is drawn.
  material = distortionMaterial;
  if (!distortionMaterial) return;
  distortionMaterial->SetFloat("_Amplitude", amplitude > 0 ? amplitude : 0.f);
  distortionMaterial->SetFloat("_Frequency", frequency);
  distortionMaterial->SetFloat("_Speed", speed);
}

}  // namespace ns
