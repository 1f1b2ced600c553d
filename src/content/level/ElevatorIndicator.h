#pragma once
#include "engine/core/Object.h"
#include "engine/render/Render.h"

namespace ns {
class ElevatorCntrl;
}

namespace ns::content {

// The lamp over a cabin's doors: green while it can be called, amber while it rides or waits
// for its rider to step out.
class ElevatorIndicator : public Component {
 public:
  ElevatorCntrl* elevator = nullptr;
  MeshRenderer* lamp = nullptr;
  MaterialPtr ready, busy;

  void LateUpdate() override;
};

}  // namespace ns::content
