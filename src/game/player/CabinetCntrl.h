#pragma once
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace ns {

class PlayerCntrl;

// A cabinet the player can hide in (tag "Cabinet", layer "Interact").
class CabinetCntrl : public Component {
 public:
  Animator* anim = nullptr;  // states "lockerAnim" and "lockerBurstOpen"
  Transform* camPoint = nullptr;
  AudioClipPtr cabinetSfx;
  BoxCollider* doorColl = nullptr;  // its own box collider, taken when the object starts
  PlayerCntrl* playerInside = nullptr;

  bool PlayerInside() const { return playerInside != nullptr; }

  // cabinetState true: the player enters (answers camPoint); false: leaves (answers null).
  Transform* Interact(PlayerCntrl* player, bool cabinetState);
  void BurstOpen();
  void CabinetAnimEnd();

  void Start() override;

 private:
  PlayerCntrl* leavingPlayer_ = nullptr;
};

}  // namespace ns
