/*
 * Watches for a gas zone that has made the player cough, picks one exit point when the escape
 * starts, and runs there until the zone no longer holds the player.
 */
#include "game/bot/GasSkill.h"

#include "engine/core/Events.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "game/bot/PlayerBot.h"
#include "game/monsters/DistortionTrigger.h"

namespace ns {

void GasSkill::Observe(PlayerBot& bot) {
  if (!zone_.empty()) return;
  for (DistortionTrigger* z : GameObject::FindObjectsOfType<DistortionTrigger>())
    if (z->playerInside && z->coughPlayed && !z->hasKilled) {
      zone_ = z;
      // PickWayOut reads zone_, so it is set first and cleared again if no way out is found.
      if (!PickWayOut(bot)) {
        zone_ = nullptr;
        continue;
      }
      Events::Emit("bot", {{"gas", "escape"}, {"object", z->gameObject()->name}});
      return;
    }
}

// The nearest point just outside the zone's box that can be walked to.
bool GasSkill::PickWayOut(PlayerBot& bot) {
  auto* box = zone_->GetComponent<BoxCollider>();
  if (!box) return false;
  const Bounds b = box->bounds();
  const Vector3 feet = bot.Feet(), lo = b.min(), hi = b.max();
  // Each candidate moves one coordinate only: with x from 0 to 10 and a margin of 0.7, the x exits
  // lie at -0.7 and 10.7.
  const Vector3 candidates[] = {{lo.x - margin, feet.y, feet.z},
                                {hi.x + margin, feet.y, feet.z},
                                {feet.x, feet.y, lo.z - margin},
                                {feet.x, feet.y, hi.z + margin}};
  float best = 1e8f;
  for (const Vector3& c : candidates) {
    if (!NavGrid::IsWalkable(c)) continue;
    const float len = bot.PathLength(feet, c);
    if (len < best) {
      best = len;
      out_ = c;
    }
  }
  // PathLength gives 1e9 for an unreachable point, which never beats the starting 1e8.
  return best < 1e8f;
}

bool GasSkill::Act(PlayerBot& bot) {
  if (zone_.empty()) return false;
  const DistortionTrigger* zone = zone_.get();
  if (!zone || !zone->playerInside || zone->hasKilled) {
    zone_ = nullptr;
    Events::Emit("bot", {{"gas", "out"}});
    bot.Replan();
    return false;
  }
  bot.GoTo(out_, /*run=*/true);
  return true;
}

}  // namespace ns
