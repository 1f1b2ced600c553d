#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace ns {

// Shows a few scanner batteries (tag "Battery") when the scanner runs empty and hides them all
// again once one is picked up. The first spawner of a scene stays; later copies remove
// themselves.
class BatterySpawner : public Component, public SingleInstance<BatterySpawner> {
 public:
  std::vector<GameObject*> possibleBatteryPickups;
  int minBatteryCount = 4;
  int maxBatteryCount = 6;  // inclusive

  void SpawnBatteries();
  void DespawnBatteries();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace ns
