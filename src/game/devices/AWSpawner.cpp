/*
 * Draws the level's water total, sets aside roughly a quarter for the machines and hides pickups
 * until the rest matches.
 */
#include "game/devices/AWSpawner.h"

#include <algorithm>

#include "engine/core/Events.h"
#include "engine/core/Random.h"
#include "game/devices/AWMachineCntrl.h"

namespace ns {

void AWSpawner::Start() {
  const int total = Random::Range(minAWCount, maxAWCount + 1);
  const int q = total / 4;
  // A total of 10 gives q = 2 and a draw from 0 to 4. The inner max keeps the clamp's bounds in
  // order for a negative total.
  const int inMachines = std::clamp(Random::Range(q - 2, q + 3), 0, std::max(total, 0));
  total_ = total;
  inMachines_ = inMachines;

  // With 15 places, a total of 10 and 4 in machines, 9 are hidden; too few places hide none.
  const int toHide = std::max(0, int(possibleAWPickups.size()) - (total - inMachines));
  for (int i = 0; i < toHide; ++i) {
    const int k = Random::Range(0, int(possibleAWPickups.size()));
    if (IsAlive(possibleAWPickups[size_t(k)])) possibleAWPickups[size_t(k)]->SetActive(false);
    possibleAWPickups.erase(possibleAWPickups.begin() + k);
  }

  std::erase(awMachines, nullptr);
  if (!awMachines.empty())
    for (int i = 0; i < inMachines; ++i)
      awMachines[size_t(Random::Range(0, int(awMachines.size())))]->AddAW();

  Events::Emit("pickup", {{"spawned", "aw"},
                          {"total", total},
                          {"inMachines", inMachines},
                          {"bottles", int(possibleAWPickups.size())},
                          {"machines", int(awMachines.size())}});
}

}  // namespace ns
