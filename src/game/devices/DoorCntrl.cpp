/*
 * Toggles a door, choosing the opening clip by the sender's side and the closing clip by the side
 * recorded then. The monsters' contact and the request for a given state both end in the toggling
 * Interact, where the lock is checked. That method switches the door's collider off for the move,
 * and the clip's end event brings it back through AnimEnd.
 */
#include "game/devices/DoorCntrl.h"

#include <glm/glm.hpp>

#include "engine/core/Events.h"
#include "game/core/GameData.h"
#include "game/core/SubtitleCntrl.h"

namespace ns {
namespace {
// Compared with the dot product of a unit direction and the door's forward vector, so it limits an
// angle and not a distance.
constexpr float kInPlane = 1e-5f;
}  // namespace

void DoorCntrl::Awake() {
  anim = GetComponent<Animator>();
  sfx = GetComponent<AudioSource>();
  trans = transform();
  if (anim) anim->RegisterEvent("AnimEnd", [this] { AnimEnd(); });
}

void DoorCntrl::MonsterContact(Collider& touched, Transform* monster, bool open) {
  GameObject* obj = touched.gameObject();
  if (!obj) return;
  if (auto* door = obj->GetComponentInParent<DoorCntrl>()) door->Interact(monster, open, false);
}

void DoorCntrl::Interact(Transform* senderT, bool setOpenState, bool isPlayer) {
  // Without this a second request to open would toggle the door shut.
  if (isOpened == setOpenState) return;
  Interact(senderT, isPlayer);
}

void DoorCntrl::Interact(Transform* senderT, bool isPlayer) {
  const std::string by = isPlayer                           ? "player"
                         : senderT && senderT->gameObject() ? senderT->gameObject()->name
                                                            : "unknown";
  if (isLocked) {
    if (!isPlayer) return;
    if (anim) anim->Play("Locked");
    if (sfx) {
      sfx->clip = lockedClip;
      sfx->Play();
    }
    if (SubtitleCntrl::Instance)
      SubtitleCntrl::Instance->ShowSubtitle(Subtitle("Дверь заперта", "Door is locked", 2), true);
    Events::Emit("door",
                 {{"id", gameObject()->name}, {"open", false}, {"locked", true}, {"by", by}});
    return;
  }

  isOpened = !isOpened;
  if (!isOpened) {
    // Back the way it went, whichever side the closer stands on.
    if (anim) anim->Play("Close_" + std::to_string(openDir < 0 ? 1 : openDir));
    openDir = -1;
  } else {
    Vector3 dir(0);
    if (senderT && trans) {
      const Vector3 d = senderT->position() - trans->position();
      // Normalizing a zero vector would give NaN; the zero direction kept instead has a dot
      // product of 0, which selects side 1.
      if (glm::length(d) > 0.00001f) dir = glm::normalize(d);
    }
    // A sender in the door's plane, or at its very position, counts as the back side; the
    // margin keeps a turned door's rounding from deciding for one standing in its plane.
    openDir = trans && glm::dot(dir, trans->forward()) > kInPlane ? 0 : 1;
    if (anim) anim->Play("Open_" + std::to_string(openDir));
    if (GameData::data) ++GameData::data->doorsOpenedCount;
  }
  if (doorColl) doorColl->SetEnabled(false);
  if (sfx) {
    sfx->clip = isOpened ? openClip : closeClip;
    sfx->Play();
  }
  Events::Json e = {{"id", gameObject()->name}, {"open", isOpened}, {"by", by}};
  // Closing has already reset openDir to -1, so only an opening has a side to report.
  if (isOpened) e["side"] = openDir;
  Events::Emit("door", e);
}

void DoorCntrl::AnimEnd() {
  if (doorColl) doorColl->SetEnabled(true);
}

}  // namespace ns
