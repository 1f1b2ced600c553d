/*
 * Passes the animator's "StepSound" event on to the SmilerCntrl found among the parents, if there
 * is one.
 */
#include "game/monsters/SmilerAnimHelper.h"

#include "engine/anim/Animator.h"
#include "game/monsters/SmilerCntrl.h"

namespace ns {

void SmilerAnimHelper::Awake() {
  owner = GetComponentInParent<SmilerCntrl>();
  if (auto* a = GetComponent<Animator>()) a->RegisterEvent("StepSound", [this] { StepSound(); });
}

void SmilerAnimHelper::StepSound() {
  if (owner) owner->StepSound();
}

}  // namespace ns
