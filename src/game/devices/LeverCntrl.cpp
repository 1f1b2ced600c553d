#include "game/devices/LeverCntrl.h"

#include "game/core/GameData.h"
#include "game/core/GameManager.h"

namespace ns {

void LeverCntrl::Awake() {
  t = transform();
  anim = GetComponent<Animator>();
}

void LeverCntrl::Start() {
  // SCANNER: with GameData::data->showTargets set, the scanner's AddLeverToMarkList(t) is
  // called here once the scanner exists.
}

void LeverCntrl::Interact() {
  if (!interactable) return;
  bool last = GameManager::Instance && GameManager::Instance->LeverActivated();
  if (!last) {
    // SMILER: SmilerCntrl::Instance->SoundReaction(t, true) is called here once the Smiler
    // exists; the last lever needs none, the level manager has already forced the chase.
  }
  if (anim) anim->Play("Activate");
  gameObject()->layer = 0;
  if (mark) mark->SetActive(false);
  interactable = false;
}

}  // namespace ns
