#pragma once
#include "engine/core/Object.h"

namespace ns {

// Keeps a dust effect ahead of the player, at the point that fits the gait (standing, walking,
// running), while the dust stays at its own height.
class DustFXCntrl : public Component {
 public:
  Transform* target = nullptr;  // followed this frame
  Transform* t = nullptr;
  float startY = 0;

  void Start() override;
  void Update() override;
};

}  // namespace ns
