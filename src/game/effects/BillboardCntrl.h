#pragma once
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace ns {

// Keeps its object's forward axis pointed at the main camera.
class BillboardCntrl : public Component {
 public:
  Ref<Transform> cam;
  Transform* trans = nullptr;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace ns
