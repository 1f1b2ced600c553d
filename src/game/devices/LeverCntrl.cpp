#include "game/devices/LeverCntrl.h"

#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/devices/ScannerCntrl.h"
#include "game/monsters/SmilerCntrl.h"

namespace ns {

void LeverCntrl::Awake() {
  t = transform();
  anim = GetComponent<Animator>();
}

void LeverCntrl::Start() {
  if (GameData::data && GameData::data->showTargets && ScannerCntrl::Instance)
    ScannerCntrl::Instance->AddLeverToMarkList(t);
}

void LeverCntrl::Interact() {
  if (!interactable) return;
  bool last = GameManager::Instance && GameManager::Instance->LeverActivated();
  // The last lever needs no sound reaction: the level manager has already forced the chase.
  if (!last && SmilerCntrl::Instance) SmilerCntrl::Instance->SoundReaction(t, true);
  if (anim) anim->Play("Activate");
  gameObject()->layer = 0;
  if (mark) mark->SetActive(false);
  interactable = false;
}

}  // namespace ns
