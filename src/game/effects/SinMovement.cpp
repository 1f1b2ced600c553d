/*
 * Each LateUpdate computes the height afresh from the recorded start and the game time, so no
 * error builds up, and x and z keep their current values.
 */
#include "game/effects/SinMovement.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace ns {

void SinMovement::Start() {
  trans = transform();
  startY = trans->position().y;
  if (randomizeAtStart) phaseOffset = Random::Range(0.f, 6.2831855f);
}

void SinMovement::LateUpdate() {
  if (!trans) return;
  Vector3 p = trans->position();
  p.y = startY + amplitude * std::sin(Time::time * frequency + phaseOffset);
  trans->SetPosition(p);
}

}  // namespace ns
