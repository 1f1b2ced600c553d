#pragma once
#include "engine/core/Object.h"

namespace ns {

class PlayerCntrl;

// An almond water machine (tag "AWMachine"): gives one bottle per use while its stock lasts.
class AWMachineCntrl : public Component {
 public:
  int awCount = 0;

  void Interact(PlayerCntrl* sender);
  void AddAW() { ++awCount; }
};

}  // namespace ns
