#include "game/monsters/SmokeFXCntrl.h"

#include "engine/core/ClassState.h"
#include "engine/core/Events.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/SubtitleCntrl.h"
#include "game/monsters/SmokeFXTrigger.h"

namespace ns {

namespace {
[[maybe_unused]] const bool kClassState = ClassState::Keep(SmokeFXCntrl::PosId);
}  // namespace

void SmokeFXCntrl::Awake() {
  Instance = this;
  // A new level's smoke has not burst anywhere yet. Carrying the place over from the level
  // before would make that pipe stay silent and clear on its first entry while its gas
  // still comes on: a dangerous pipe with nothing to see and no warning.
  PosId = -1;
}

void SmokeFXCntrl::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SmokeFXCntrl::Start() { TakeParts(); }

void SmokeFXCntrl::TakeParts() {
  if (!t) t = transform();
  if (!ps) ps = GetComponent<ParticleSystem>();
  if (!sfx) sfx = GetComponent<AudioSource>();
}

void SmokeFXCntrl::Activate(SmokeFXTrigger* sender, int32_t id, Transform* pos,
                            const Color& smokeColor, bool dangerous) {
  if (id == PosId) return;
  TakeParts();
  if (SmokeFXTrigger* previous = activeTrigger.get()) previous->Deactivate();
  if (ps) ps->Stop(true, true);
  PosId = id;
  if (pos) t->SetPositionAndRotation(pos->position(), pos->rotation());
  if (ps) {
    // The jets and wisps around the main cloud take the place's colour too, each keeping its
    // own density.
    for (ParticleSystem* part : gameObject()->GetComponentsInChildren<ParticleSystem>())
      if (part != ps)
        part->startColor = Color(smokeColor.r, smokeColor.g, smokeColor.b, part->startColor.a);
    ps->startColor = smokeColor;
    // Already billowing when the player looks up, not building up from nothing.
    ps->Simulate(ps->duration, true, true);
    ps->Play(true);
  }
  if (sfx) {
    if (!sfx->isPlaying()) sfx->Play();
    if (burstClip) sfx->PlayOneShot(burstClip);
  }
  if (dangerous && SubtitleCntrl::Instance)
    SubtitleCntrl::Instance->ShowSubtitle(
        Subtitle("Мне лучше не дышать этим долго...", "I better not breathe this for long...", 2),
        true);
  activeTrigger = sender;
  Events::Emit("hazard", {{"kind", "pipe"}, {"action", "burst"}, {"id", id}});
}

}  // namespace ns
