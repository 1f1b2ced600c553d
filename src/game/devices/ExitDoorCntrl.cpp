/*
 * Refuses use of the exit with a subtitle until Activate sets isActive, then turns the next use
 * into the level's completion.
 */
#include "game/devices/ExitDoorCntrl.h"

#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/SubtitleCntrl.h"
#include "game/devices/ScannerCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

void ExitDoorCntrl::Awake() { RegisterLastWins(this); }

void ExitDoorCntrl::OnDestroy() { Unregister(this); }

void ExitDoorCntrl::Activate() {
  isActive = true;
  // The mode decides only about the marks; the door itself becomes usable in any mode.
  if (GameData::data && GameData::data->gameMode == 1) {
    if (markObj) markObj->SetActive(true);
    if (ScannerCntrl::Instance) ScannerCntrl::Instance->EnableExitMark(transform());
  }
}

void ExitDoorCntrl::Interact() {
  if (!isActive) {
    if (SubtitleCntrl::Instance)
      SubtitleCntrl::Instance->ShowSubtitle(
          Subtitle("Я еще не активировал все рычаги...",
                   "I haven't activated all the levers yet...", 3),
          false);
    return;
  }
  // Cleared before the level is completed, so a further call ends in the refusal above unless
  // Activate runs again.
  isActive = false;
  gameObject()->tag = "Untagged";
  if (PlayerCntrl::Instance) PlayerCntrl::Instance->SetState(false, false, true);
  if (GameManager::Instance) GameManager::Instance->LevelCompleted();
}

}  // namespace ns
