#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

namespace ns {

// One lever of the level (tag "Lever", layer "Interact"). Pulled once.
class LeverCntrl : public Component {
 public:
  GameObject* mark = nullptr;  // hidden once the lever is pulled
  Transform* t = nullptr;      // own transform, taken at creation
  Animator* anim = nullptr;    // own animator, taken at creation
  bool interactable = true;

  void Interact();

  void Awake() override;
  void Start() override;
};

}  // namespace ns
