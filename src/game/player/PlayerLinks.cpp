#include "game/player/PlayerLinks.h"

#include "engine/render/Render.h"
#include "game/devices/DoorCntrl.h"
#include "game/devices/RedButtonCntrl.h"
#include "game/monsters/BlinkMeter.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/monsters/StatueCntrl.h"

namespace ns {

bool PlayerLinks::SmilerActive() { return SmilerCntrl::Active; }
bool PlayerLinks::SmilerPosition(Vector3& out) {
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
void PlayerLinks::SmilingPlayerInLocker() {}
void PlayerLinks::MonstersPlayerTeleported() {
  if (StatueCntrl::Instance) StatueCntrl::Instance->PlayerTeleported();
}
void PlayerLinks::BlinkMeterForceDeactivate() {
  if (BlinkMeter::Instance) BlinkMeter::Instance->ForceDeactivate();
}
void PlayerLinks::ScannerRecharge() {}
void PlayerLinks::ScannerPutAway() {}
void PlayerLinks::ScannerHide() {}
void PlayerLinks::ScannerUnlock() {}
void PlayerLinks::Glitch(float, float, float) {}
void PlayerLinks::StopGlitch() {}
void PlayerLinks::NoSignalPanel(bool) {}
void PlayerLinks::AWVignette(bool) {}

void PlayerLinks::Highlight(GameObject* obj, bool on) {
  if (!IsAlive(obj)) return;
  if (auto* outline = obj->GetComponent<Outline>()) outline->SetEnabled(on);
}

void PlayerLinks::UseDoor(GameObject* obj, Transform* playerT) {
  if (!IsAlive(obj)) return;
  if (auto* door = obj->GetComponentInParent<DoorCntrl>()) door->Interact(playerT, true);
}
void PlayerLinks::UseRedButton(GameObject* obj) {
  if (!IsAlive(obj)) return;
  if (auto* button = obj->GetComponentInParent<RedButtonCntrl>()) button->Interact();
}
void PlayerLinks::UseAWMachine(GameObject*, PlayerCntrl*) {}

}  // namespace ns
