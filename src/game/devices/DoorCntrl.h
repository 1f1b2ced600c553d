#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace ns {

// A hinged door (its usable collider tagged "Door"). It swings away from whoever opens it, and
// closes back the same way it opened. A locked door never opens: the player hears the rattle
// and is told so; a monster gets nothing.
class DoorCntrl : public Component {
 public:
  bool isLocked = false;
  Collider* doorColl = nullptr;  // off while the leaf moves, on again at the clip's end
  AudioClipPtr openClip, closeClip, lockedClip;
  Animator* anim = nullptr;    // own, taken at creation
  AudioSource* sfx = nullptr;  // own, taken at creation
  Transform* trans = nullptr;  // own, taken at creation
  bool isOpened = false;
  int openDir = -1;  // 0 or 1: the side it last opened to; -1 while closed

  // Toggles the door for the sender (the player's interaction passes isPlayer true).
  void Interact(Transform* senderT, bool isPlayer);
  // Brings the door to the given state; a request for the state it is in is ignored.
  void Interact(Transform* senderT, bool setOpenState, bool isPlayer);
  // The door's clips call this through their end event.
  void AnimEnd();

  // What a monster does when its trigger volume meets or leaves a door's collider: opens
  // (open true) or closes the door found on the collider's object or its parents. Any monster
  // may use it; the Smiler's door link is wired to it.
  static void MonsterContact(Collider& touched, Transform* monster, bool open);

  void Awake() override;
};

}  // namespace ns
