/*
 * Turns events of the camera animation into footsteps, the return of control and the fall effects.
 * Awake registers the handlers by name, and the names must match the events in the clips. The
 * owner is looked up in Start, so steps and ends that arrive earlier are ignored.
 */
#include "game/player/CamAnimHelper.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "game/core/GameManager.h"
#include "game/core/SubtitleCntrl.h"
#include "game/player/PlayerCntrl.h"
#include "game/player/PlayerLinks.h"

namespace ns {

namespace {
const Subtitle kFallLines[3] = {
    Subtitle("Я опять в новом месте...", "I'm in a new place again...", 5),
    Subtitle("Это был не выход...", "This was not an exit...", 5),
    Subtitle("Кошмар продолжается...", "The nightmare continues...", 5),
};
}  // namespace

void CamAnimHelper::Awake() {
  if (auto* anim = GetComponent<Animator>()) {
    anim->RegisterEvent("StepSound", [this] { StepSound(); });
    anim->RegisterEvent("AnimEnd", [this] { AnimEnd(); });
    anim->RegisterEvent("FallSound", [this] { FallSound(); });
  }
}

void CamAnimHelper::Start() {
  if (!owner) owner = GetComponentInParent<PlayerCntrl>();
}

void CamAnimHelper::StepSound() {
  if (owner) owner->StepSound();
}

void CamAnimHelper::AnimEnd() {
  // A dead player must not get control back when an animation ends.
  if (!owner || owner->IsDead()) return;
  owner->SetState(true, false, true);
  // The first end lifts the pause lock and shows the opening line; later ends count as falls and
  // pick a random line.
  if (firstStartAnim) {
    if (SubtitleCntrl::Instance)
      SubtitleCntrl::Instance->ShowSubtitle(
          Subtitle("Что это за уровень..?", "What is this level..?", 5), false);
    firstStartAnim = false;
    if (GameManager::Instance) GameManager::Instance->PauseLockState(false);
  } else {
    // The bound must follow the size of kFallLines.
    const Subtitle& line = kFallLines[Random::Range(0, 3)];
    if (SubtitleCntrl::Instance) SubtitleCntrl::Instance->ShowSubtitle(line, false);
  }
  PlayerLinks::ScannerUnlock();
}

void CamAnimHelper::FallSound() {
  if (fallClip && GameManager::Instance && GameManager::Instance->sfx)
    GameManager::Instance->sfx->PlayOneShot(fallClip);
  PlayerLinks::Glitch(0.15f, 0.05f, 0.5f);
}

}  // namespace ns
