#pragma once
#include "engine/core/Object.h"

namespace ns {

// Bobs its object up and down around the height it started at. Objects that keep the default
// phase bob in step with each other.
class SinMovement : public Component {
 public:
  float amplitude = 0.25f;
  float frequency = 1;  // radians per second
  bool randomizeAtStart = false;
  Transform* trans = nullptr;
  float startY = 0;
  float phaseOffset = 0;  // radians

  void Start() override;
  void LateUpdate() override;
};

}  // namespace ns
