/*
 * Plays a randomly picked animator state named after an entry of poseIds: id 3 plays "Pose_3".
 */
#include "game/frontend/MenuStatueCntrl.h"

#include "engine/core/Random.h"

namespace ns {

void MenuStatueCntrl::Start() {
  anim = GetComponent<Animator>();
  ChangePose();
}

void MenuStatueCntrl::ChangePose() {
  if (!anim || poseIds.empty()) return;
  int i = Random::Range(0, int(poseIds.size()));
  anim->Play("Pose_" + std::to_string(poseIds[i]));
}

}  // namespace ns
