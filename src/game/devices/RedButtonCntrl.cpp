/*
 * Each press plays the button's clip and sound and passes the request on; a gate that is not
 * Opened ignores it by itself.
 */
#include "game/devices/RedButtonCntrl.h"

#include "game/core/GameManager.h"
#include "game/devices/GateCntrl.h"

namespace ns {

void RedButtonCntrl::Awake() { anim = GetComponent<Animator>(); }

void RedButtonCntrl::Interact() {
  if (anim) anim->Play("Interact");
  if (GameManager::Instance && interactClip) GameManager::Instance->PlaySFX(interactClip);
  for (GateCntrl* gate : linkedGates)
    if (gate) gate->CloseGate();
}

}  // namespace ns
