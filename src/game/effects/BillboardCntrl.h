#pragma once
#include "engine/core/Object.h"

namespace ns {

// Keeps its object's forward axis pointed at the main camera.
class BillboardCntrl : public Component {
 public:
  Transform* cam = nullptr;
  Transform* trans = nullptr;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace ns
