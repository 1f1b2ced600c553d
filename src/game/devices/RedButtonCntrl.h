#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"

namespace ns {

class GateCntrl;

// A red wall button (tag "RedButton"): every press closes all its gates that are fully open.
// It has no state and no cool-down of its own.
class RedButtonCntrl : public Component {
 public:
  std::vector<GateCntrl*> linkedGates;  // closed in this order
  AudioClipPtr interactClip;            // played through the level manager's source
  Animator* anim = nullptr;             // own, taken at creation

  void Interact();

  void Awake() override;
};

}  // namespace ns
