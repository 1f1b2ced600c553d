/*
 * Forwards the player's requests to monsters, the scanner, screen effects and usable devices. The
 * singletons are looked up at call time and a missing one makes the call do nothing, so a level
 * may lack any of them. Device calls instead start from the object that was hit and search it and
 * its parents for the controller. The class keeps no state of its own.
 */
#include "game/player/PlayerLinks.h"

#include "engine/render/Render.h"
#include "game/devices/AWMachineCntrl.h"
#include "game/devices/DoorCntrl.h"
#include "game/devices/RedButtonCntrl.h"
#include "game/devices/ScannerCntrl.h"
#include "game/effects/AWVignette.h"
#include "game/effects/NoSignalPanel.h"
#include "game/effects/OutlineManager.h"
#include "game/effects/VHSOverlay.h"
#include "game/monsters/BlinkMeter.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/monsters/SmilingCntrl.h"
#include "game/monsters/StatueCntrl.h"

namespace ns {

// A static flag, readable without an instance; Heartbeat therefore also checks the result of
// SmilerPosition.
bool PlayerLinks::SmilerActive() { return SmilerCntrl::Active; }
bool PlayerLinks::SmilerPosition(Vector3& out) {
  // On false, out is left untouched and must not be read.
  if (!SmilerCntrl::Instance) return false;
  out = SmilerCntrl::Instance->transform()->position();
  return true;
}
void PlayerLinks::SmilerCheckLockerVisibility(Transform* t) {
  if (SmilerCntrl::Instance) SmilerCntrl::Instance->CheckLockerVisibility(t);
}
void PlayerLinks::SmilerPlayerInLocker(bool v) {
  if (SmilerCntrl::Instance) SmilerCntrl::Instance->PlayerInLocker(v);
}
void PlayerLinks::SmilingPlayerInLocker() {
  if (SmilingCntrl::Instance) SmilingCntrl::Instance->PlayerInLocker();
}
// Every monster that a teleport shakes off hears of it here.
void PlayerLinks::MonstersPlayerTeleported() {
  if (SmilingCntrl::Instance) SmilingCntrl::Instance->PlayerTeleported();
  if (StatueCntrl::Instance) StatueCntrl::Instance->PlayerTeleported();
}
void PlayerLinks::BlinkMeterForceDeactivate() {
  if (BlinkMeter::Instance) BlinkMeter::Instance->ForceDeactivate();
}
void PlayerLinks::ScannerRecharge() {
  if (ScannerCntrl::Instance) ScannerCntrl::Instance->Recharge();
}
void PlayerLinks::ScannerPutAway() {
  if (!ScannerCntrl::Instance) return;
  // Lowered before it is locked; ScannerUnlock later lifts only the lock and does not raise the
  // scanner again.
  ScannerCntrl::Instance->SetState(false);
  ScannerCntrl::Instance->SetLockState(true);
}
void PlayerLinks::ScannerHide() {
  if (!ScannerCntrl::Instance) return;
  ScannerCntrl::Instance->ForceState(false);
  ScannerCntrl::Instance->SetLockState(true);
}
void PlayerLinks::ScannerUnlock() {
  if (ScannerCntrl::Instance) ScannerCntrl::Instance->SetLockState(false);
}
void PlayerLinks::Glitch(float duration, float shakeDelay, float shakeAmplitude) {
  if (VHSOverlay::Instance) VHSOverlay::Instance->Glitch(duration, shakeDelay, shakeAmplitude);
}
void PlayerLinks::StopGlitch() {
  if (VHSOverlay::Instance) VHSOverlay::Instance->StopGlitch();
}
void PlayerLinks::NoSignalPanel(bool shown) {
  // The ns:: is needed: inside this class the plain name means the method, which hides the class
  // of the same name.
  if (ns::NoSignalPanel::Instance) ns::NoSignalPanel::Instance->SetState(shown);
}
void PlayerLinks::AWVignette(bool fadeIn) {
  // Qualified for the same reason as NoSignalPanel above.
  auto* vignette = ns::AWVignette::Instance;
  if (!vignette) return;
  if (fadeIn)
    vignette->FadeIn(1);
  else
    vignette->FadeOut(1);
}

void PlayerLinks::Highlight(GameObject* obj, bool on) {
  // Callers pass the current target without checking it, so null is normal here, as when the
  // crosshair had nothing under it.
  if (!IsAlive(obj)) return;
  // Objects built before their highlight manager existed carry a bare outline.
  if (auto* manager = obj->GetComponent<OutlineManager>())
    manager->SetState(on);
  else if (auto* outline = obj->GetComponent<Outline>())
    outline->SetEnabled(on);
}

void PlayerLinks::UseDoor(GameObject* obj, Transform* playerT) {
  if (!IsAlive(obj)) return;
  // The collider that was hit may be a child part, such as a panel, with the controller further
  // up.
  if (auto* door = obj->GetComponentInParent<DoorCntrl>()) door->Interact(playerT, true);
}
void PlayerLinks::UseRedButton(GameObject* obj) {
  if (!IsAlive(obj)) return;
  if (auto* button = obj->GetComponentInParent<RedButtonCntrl>()) button->Interact();
}
void PlayerLinks::UseAWMachine(GameObject* obj, PlayerCntrl* player) {
  if (!IsAlive(obj)) return;
  // The player is handed along so that the machine knows who is using it.
  if (auto* machine = obj->GetComponentInParent<AWMachineCntrl>()) machine->Interact(player);
}

}  // namespace ns
