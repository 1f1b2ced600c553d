/*
 * Hands out bottles from a counted stock; an empty machine answers with an important subtitle,
 * which replaces the line on screen instead of queueing behind it.
 */
#include "game/devices/AWMachineCntrl.h"

#include "engine/core/Events.h"
#include "game/core/SubtitleCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

void AWMachineCntrl::Interact(PlayerCntrl* sender) {
  if (awCount <= 0) {
    if (SubtitleCntrl::Instance)
      SubtitleCntrl::Instance->ShowSubtitle(
          Subtitle("Миндальная вода закончилась :(", "There is no almond water left :(", 1), true);
    return;
  }
  if (sender) sender->AddAW();
  --awCount;
}

}  // namespace ns
