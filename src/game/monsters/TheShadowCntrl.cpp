/*
 * Moves a figure between fixed places at random intervals. Start seeds a private random stream,
 * makes the first move and starts the endless timer routine, which waits, checks the player's
 * distance and moves again. All draws go through Draw, so the order of waits and moves decides
 * what each one gets.
 */
#include "game/monsters/TheShadowCntrl.h"

#include <algorithm>
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

uint32_t TheShadowCntrl::Draw() {
  // splitmix64
  uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return uint32_t((z ^ (z >> 31)) >> 32);
}

float TheShadowCntrl::DrawRange(float lo, float hi) {
  return lo + (hi - lo) * Random::UnitFromBits(Draw());
}

void TheShadowCntrl::Start() {
  // A new stream for every shadow and every load of the level, the same ones on every replay.
  static uint64_t loads = 0;
  uint64_t h = 1469598103934665603ull;  // FNV-1a of the name
  for (unsigned char ch : gameObject()->name) h = (h ^ ch) * 1099511628211ull;
  // The count rises with each shadow started, so two shadows of the same name still get different
  // seeds.
  rng_ = Random::seed() ^ h ^ (++loads * 0x2545f4914f6cdd1dull);
  t = transform();
  // Needs t and the seeded stream from the lines above. This first move ignores the player's
  // distance.
  MoveToRandomPlace();
  StartRoutine("TeleportTimer", TeleportTimer());
}

Routine TheShadowCntrl::TeleportTimer() {
  for (;;) {
    co_await WaitSeconds(DrawRange(randomTeleportTime.x, randomTeleportTime.y));
    PlayerCntrl* player = PlayerCntrl::Instance;
    if (!player || !t) continue;
    // Strictly greater: with the default of 10, a player exactly 10 metres away keeps it in place
    // until a later try.
    if (Vec3::Distance(t->position(), player->transform()->position()) > minDistanceToPlayer)
      MoveToRandomPlace();
  }
}

void TheShadowCntrl::MoveToRandomPlace() {
  if (shadowPositions.empty()) {
    if (!reportedNoPlaces_) {
      reportedNoPlaces_ = true;
      Log::Error("TheShadowCntrl on '" + gameObject()->name + "' has no places; it stays put");
    }
    return;
  }
  const int n = int(shadowPositions.size());
  // The fraction can be exactly 1, hence the clamp. With four places, 0.6 gives 2, while 1 would
  // give 4 and is cut to 3.
  const int i = std::min(n - 1, int(Random::UnitFromBits(Draw()) * float(n)));
  Transform* p = shadowPositions[size_t(i)];
  if (!p || !t) return;
  t->SetPositionAndRotation(p->position(), p->rotation());
  place_ = i;
  Events::Emit("hazard", {{"kind", "shadow"}, {"action", "moved"}, {"place", i}});
}

}  // namespace ns
