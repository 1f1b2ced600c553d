#pragma once
#include "engine/anim/Animator.h"

namespace ns {

// Scales the camera's walking and idle sway by the player's head bob setting. Sits on the
// animated camera rig, after its animator has posed it; the scripted moments (waking up, a fall,
// a death) play as made.
class HeadBob : public Component {
 public:
  void LateUpdate() override;
};

}  // namespace ns
