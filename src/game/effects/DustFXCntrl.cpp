/*
 * Copies the x and z of the spawn point the player offers each frame, keeping the height recorded
 * at start.
 */
#include "game/effects/DustFXCntrl.h"

#include "game/player/PlayerCntrl.h"

namespace ns {

void DustFXCntrl::Start() {
  t = transform();
  startY = t->position().y;
}

void DustFXCntrl::Update() {
  if (!t || !PlayerCntrl::Instance) return;
  target = PlayerCntrl::Instance->GetDustFXSpawn();
  if (!target) return;
  const Vector3 p = target->position();
  t->SetPosition({p.x, startY, p.z});
}

}  // namespace ns
