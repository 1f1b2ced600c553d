#pragma once
#include "engine/core/Object.h"

namespace ns {

// The exit door of the level (tag "ExitDoor", layer "Interact"): opens for use once every
// lever is pulled, and using it wins the level.
class ExitDoorCntrl : public Component, public SingleInstance<ExitDoorCntrl> {
 public:
  GameObject* markObj = nullptr;  // shown on activation in the Classic mode
  bool isActive = false;

  void Activate();
  void Interact();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ns
