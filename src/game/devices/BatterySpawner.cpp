/*
 * Keeps the battery pickups hidden from the start until SpawnBatteries is called, which shows a
 * random selection.
 */
#include "game/devices/BatterySpawner.h"

#include <algorithm>

#include "engine/core/Events.h"
#include "engine/core/Random.h"

namespace ns {

void BatterySpawner::Awake() { RegisterFirstStays(this); }

void BatterySpawner::OnDestroy() { Unregister(this); }

void BatterySpawner::Start() { DespawnBatteries(); }

void BatterySpawner::DespawnBatteries() {
  for (GameObject* b : possibleBatteryPickups)
    if (IsAlive(b)) b->SetActive(false);
}

void BatterySpawner::SpawnBatteries() {
  // Hiding the previous selection first keeps repeated calls from adding up.
  DespawnBatteries();
  const int count = Random::Range(minBatteryCount, maxBatteryCount + 1);
  // Draws come from a copy, so the full list survives for the next call; erasing each drawn place
  // prevents picking it twice.
  std::vector<GameObject*> places = possibleBatteryPickups;
  const int n = std::min(count, int(places.size()));
  for (int i = 0; i < n; ++i) {
    const int k = Random::Range(0, int(places.size()));
    if (IsAlive(places[size_t(k)])) places[size_t(k)]->SetActive(true);
    places.erase(places.begin() + k);
  }
  Events::Emit("pickup", {{"spawned", "battery"}, {"count", n}});
}

}  // namespace ns
