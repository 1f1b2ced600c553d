#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

namespace ns {

// The statue figure of the menu; takes a random pose in the middle of each menu glitch.
class MenuStatueCntrl : public Component {
 public:
  std::vector<int> poseIds{0};
  Animator* anim = nullptr;

  void ChangePose();

  void Start() override;
};

}  // namespace ns
