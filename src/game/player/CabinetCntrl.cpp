#include "game/player/CabinetCntrl.h"

#include "game/core/GameManager.h"
#include "game/player/PlayerCntrl.h"
#include "game/player/PlayerLinks.h"

namespace ns {

void CabinetCntrl::Start() {
  if (!doorColl) doorColl = GetComponent<BoxCollider>();
}

Transform* CabinetCntrl::Interact(PlayerCntrl* player, bool cabinetState) {
  playerInside = cabinetState ? player : nullptr;
  leavingPlayer_ = cabinetState ? nullptr : player;
  if (anim) anim->Play("lockerAnim");
  if (cabinetSfx && GameManager::Instance && GameManager::Instance->sfx)
    GameManager::Instance->sfx->PlayOneShot(cabinetSfx);
  if (cabinetState && player) PlayerLinks::SmilerCheckLockerVisibility(player->transform());
  if (doorColl) doorColl->SetEnabled(false);
  return cabinetState ? camPoint : nullptr;
}

void CabinetCntrl::BurstOpen() {
  if (anim) anim->Play("lockerBurstOpen");
  PlayerCntrl* inside = playerInside;
  playerInside = nullptr;
  leavingPlayer_ = nullptr;
  if (inside) inside->ComeOutOfCabinet();
  if (doorColl) doorColl->SetEnabled(false);
}

void CabinetCntrl::CabinetAnimEnd() {
  if (doorColl) doorColl->SetEnabled(true);
  if (playerInside) {
    playerInside->InCabinet(this);
  } else if (leavingPlayer_) {
    // Only the end of a leave lets the player out; the end of a burst (already out) must
    // not hand control back a second time.
    PlayerCntrl* leaving = leavingPlayer_;
    leavingPlayer_ = nullptr;
    if (leaving == PlayerCntrl::Instance) leaving->ComeOutOfCabinet();
  }
}

}  // namespace ns
