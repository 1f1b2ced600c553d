#pragma once
#include "engine/core/Object.h"

namespace ns {

// The keyboard tips panel shown at the start of a level on desktop and web.
class ControlsTips : public Component {
 public:
  float showTime = 30;

  void Hide();

  void Start() override;
  void Update() override;
};

}  // namespace ns
