/*
 * Damps the animated camera pose by the head bob setting, where 1 leaves it untouched.
 */
#include "game/player/HeadBob.h"

#include "engine/render/ComfortSettings.h"

namespace ns {

void HeadBob::LateUpdate() {
  const float k = Mathf::Clamp01(ComfortSettings::headBob);
  if (k >= 1) return;
  auto* anim = GetComponent<Animator>();
  if (!anim || !(anim->IsInState("Walk") || anim->IsInState("Idle"))) return;
  Transform& t = *transform();
  // Relies on the animator writing a fresh pose each frame, or the scaling would add up. At 0.5
  // both offset and angle are halved.
  t.SetLocalPosition(t.localPosition() * k);
  t.SetLocalRotation(glm::slerp(Quaternion(1, 0, 0, 0), t.localRotation(), k));
}

}  // namespace ns
