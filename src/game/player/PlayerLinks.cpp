#include "game/player/PlayerLinks.h"

#include "engine/render/Render.h"
#include "game/effects/AWVignette.h"
#include "game/effects/NoSignalPanel.h"
#include "game/effects/OutlineManager.h"
#include "game/effects/VHSOverlay.h"
#include "game/monsters/SmilerCntrl.h"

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
void PlayerLinks::MonstersPlayerTeleported() {}
void PlayerLinks::BlinkMeterForceDeactivate() {}
void PlayerLinks::ScannerRecharge() {}
void PlayerLinks::ScannerPutAway() {}
void PlayerLinks::ScannerHide() {}
void PlayerLinks::ScannerUnlock() {}
void PlayerLinks::Glitch(float duration, float shakeDelay, float shakeAmplitude) {
  if (VHSOverlay::Instance) VHSOverlay::Instance->Glitch(duration, shakeDelay, shakeAmplitude);
}
void PlayerLinks::StopGlitch() {
  if (VHSOverlay::Instance) VHSOverlay::Instance->StopGlitch();
}
void PlayerLinks::NoSignalPanel(bool shown) {
  if (ns::NoSignalPanel::Instance) ns::NoSignalPanel::Instance->SetState(shown);
}
void PlayerLinks::AWVignette(bool fadeIn) {
  auto* vignette = ns::AWVignette::Instance;
  if (!vignette) return;
  if (fadeIn)
    vignette->FadeIn(1);
  else
    vignette->FadeOut(1);
}

void PlayerLinks::Highlight(GameObject* obj, bool on) {
  if (!IsAlive(obj)) return;
  // Objects built before their highlight manager existed carry a bare outline.
  if (auto* manager = obj->GetComponent<OutlineManager>())
    manager->SetState(on);
  else if (auto* outline = obj->GetComponent<Outline>())
    outline->SetEnabled(on);
}

void PlayerLinks::UseDoor(GameObject*, Transform*) {}
void PlayerLinks::UseRedButton(GameObject*) {}
void PlayerLinks::UseAWMachine(GameObject*, PlayerCntrl*) {}

}  // namespace ns
