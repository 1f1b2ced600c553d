/*
 * Passes the player's entry into a trigger volume on to the shared smoke, counts it and switches
 * on the local gas object, which Deactivate switches off again.
 */
#include "game/monsters/SmokeFXTrigger.h"

#include "engine/core/Events.h"
#include "engine/physics/Physics.h"
#include "game/core/GameData.h"
#include "game/monsters/SmokeFXCntrl.h"

namespace ns {

void SmokeFXTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  // Read before Activate, which sets PosId to this id and emits its own event; afterwards the ids
  // would match and "enter" would follow each burst.
  const bool bursts = SmokeFXCntrl::Instance && SmokeFXCntrl::PosId != posId;
  if (SmokeFXCntrl::Instance)
    SmokeFXCntrl::Instance->Activate(this, posId, fxPos ? fxPos : transform(), fxColor,
                                     dangerSubtitle);
  if (GameData::data) ++GameData::data->pipesBurstedCount;
  if (distortionTrigger) distortionTrigger->SetActive(true);
  if (!bursts) Events::Emit("hazard", {{"kind", "pipe"}, {"action", "enter"}, {"id", posId}});
}

void SmokeFXTrigger::Deactivate() {
  if (distortionTrigger) distortionTrigger->SetActive(false);
}

}  // namespace ns
