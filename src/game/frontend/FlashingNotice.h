#pragma once
#include "engine/ui/UI.h"

namespace ns {

// The warning about flashing lights, shown once, at the first launch, with the "Reduce flashing"
// switch beside it so the player can turn it on there. It never comes back once seen.
class FlashingNotice : public Component {
 public:
  Toggle* reduceFlashingToggle = nullptr;

  void Start() override;
  void Close();
};

}  // namespace ns
