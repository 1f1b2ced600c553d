/*
 * Sends a player who walks into the volume to a randomly drawn destination through
 * PlayerCntrl::TeleportTo, then counts the use and reports it as an event. Other colliders are
 * ignored.
 */
#include "game/monsters/TeleportationTrigger.h"

#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "game/core/GameData.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

void TeleportationTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  PlayerCntrl* player = other.GetComponentInParent<PlayerCntrl>();
  if (!player) return;
  if (tPoints.empty()) {
    // Reported once per trigger, since the player can walk in again and again.
    if (!reportedNoPoints_) {
      reportedNoPoints_ = true;
      Log::Error("TeleportationTrigger on '" + gameObject()->name +
                 "' has no destinations; it sends nobody anywhere");
    }
    return;
  }
  const int i = Random::Range(0, int(tPoints.size()));
  player->TeleportTo(tPoints[size_t(i)]);
  // The count is skipped without a data record; the teleport itself does not depend on one.
  if (GameData::data) ++GameData::data->nullZonesUsedCount;
  Events::Emit("hazard", {{"kind", "teleporter"}, {"action", "teleport"}, {"target", i}});
}

}  // namespace ns
