#pragma once
#include "engine/render/Render.h"

namespace ns {

// A wavy distortion of the camera's picture that eases towards the amplitude the distortion
// zones ask for. At amplitude 0 the pass is a plain copy, which costs nothing.
class FullscreenDistortionEffect : public FullScreenPass {
 public:
  MaterialPtr distortionMaterial;
  float amplitude = 0.02f;
  float frequency = 10;
  float speed = 1;
  float amplitudeLerpSpeed = 1;  // per second

  // What every distortion pass moves towards; written by the distortion zones.
  static inline float TargetAmplitude = 0.02f;

  void Awake() override;
  void Update() override;

  // The material's floats for this frame, or none (a plain copy) without a material or
  // amplitude.
  void Apply();
};

}  // namespace ns
