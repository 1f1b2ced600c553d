#include "game/player/CabinetAnimHelper.h"

#include "engine/anim/Animator.h"
#include "game/player/CabinetCntrl.h"

namespace ns {

void CabinetAnimHelper::Awake() {
  if (!owner) {
    owner = GetComponentInChildren<CabinetCntrl>(true);
    // The model is often a child of the cabinet rather than its parent.
    if (!owner) owner = GetComponentInParent<CabinetCntrl>();
  }
  if (auto* anim = GetComponent<Animator>()) anim->RegisterEvent("AnimEnd", [this] { AnimEnd(); });
}

void CabinetAnimHelper::AnimEnd() {
  if (owner) owner->CabinetAnimEnd();
}

}  // namespace ns
