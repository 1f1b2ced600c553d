#pragma once
#include "engine/core/Object.h"

namespace ns {

class CabinetCntrl;

// On the cabinet's animated model: forwards the door animation's end to the cabinet.
class CabinetAnimHelper : public Component {
 public:
  CabinetCntrl* owner = nullptr;  // found among its children at creation

  void AnimEnd();

  void Awake() override;
};

}  // namespace ns
