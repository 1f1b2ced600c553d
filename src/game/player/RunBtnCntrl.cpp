/*
 * Turns holding the button into a run request for the player, and recolours its images to match.
 */
#include "game/player/RunBtnCntrl.h"

#include "game/player/PlayerCntrl.h"

namespace ns {

void RunBtnCntrl::SetState(bool isActive) {
  active_ = isActive;
  for (Image* img : imgs)
    if (img) img->color = colors[isActive ? 1 : 0];
  if (PlayerCntrl::Instance) PlayerCntrl::Instance->RunState(isActive);
}

void RunBtnCntrl::OnPointerDown(const PointerEventData&) { SetState(true); }
void RunBtnCntrl::OnPointerUp(const PointerEventData&) { SetState(false); }
// A button disabled while held may get no release, so the run is ended here.
void RunBtnCntrl::OnDisable() { SetState(false); }

}  // namespace ns
