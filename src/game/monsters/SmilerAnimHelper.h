#pragma once
#include "engine/core/Object.h"

namespace ns {

class SmilerCntrl;

// On the Smiler's model: forwards the walk cycle's footstep events to the controller.
class SmilerAnimHelper : public Component {
 public:
  SmilerCntrl* owner = nullptr;
  void StepSound();
  void Awake() override;
};

}  // namespace ns
