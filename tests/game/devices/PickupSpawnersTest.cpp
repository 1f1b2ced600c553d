/*
 * Checks how random pickups are laid out and handed over. For almond water, a seeded draw is split
 * between bottles lying in the scene and stock inside machines; for batteries, a hidden pool is
 * partly shown on each spawn and wholly hidden on despawn. The last test uses a machine through
 * the player until its stock is gone. Spawners are given their places before the first frame runs,
 * since that is when they set themselves up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Random.h"
#include "game/devices/AWMachineCntrl.h"
#include "game/devices/AWSpawner.h"
#include "game/devices/BatterySpawner.h"
#include "game/player/PlayerTestScene.h"

namespace ns {
namespace {

using test::EngineTest;

std::vector<GameObject*> Places(const std::string& name, int n) {
  std::vector<GameObject*> out;
  for (int i = 0; i < n; ++i) out.push_back(GameObject::Create(name + std::to_string(i)));
  return out;
}

int Shown(const std::vector<GameObject*>& objs) {
  return int(
      std::count_if(objs.begin(), objs.end(), [](GameObject* g) { return g->activeSelf(); }));
}

class AWSpawnerTest : public EngineTest {
 protected:
  // total and inMachines are what the spawner reports; shown and stock are counted from the scene,
  // so the two can be compared.
  struct Draw {
    int total, inMachines, shown, stock;
  };
  Draw Run(int seed, int min, int max, int places, int machines) {
    Engine::Reset();
    Random::InitState(seed);
    bottles = Places("Bottle", places);
    auto* s = GameObject::Create("AWSpawner")->AddComponent<AWSpawner>();
    s->possibleAWPickups = bottles;
    s->minAWCount = min;
    s->maxAWCount = max;
    std::vector<AWMachineCntrl*> ms;
    for (int i = 0; i < machines; ++i)
      ms.push_back(GameObject::Create("Machine")->AddComponent<AWMachineCntrl>());
    s->awMachines = ms;
    RunFrames(1);
    int stock = 0;
    for (AWMachineCntrl* m : ms) stock += m->awCount;
    // The spawner must also cut its own list down to the bottles that stay visible.
    EXPECT_EQ(int(s->possibleAWPickups.size()), Shown(bottles));
    return {s->total(), s->inMachines(), Shown(bottles), stock};
  }
  std::vector<GameObject*> bottles;
};

TEST_F(AWSpawnerTest, SplitsTheDrawBetweenBottlesAndMachines) {
  struct Case {
    int min, max, places, machines;
  };
  for (Case c : {Case{8, 12, 15, 2}, Case{8, 12, 4, 1}, Case{2, 2, 6, 1}, Case{8, 12, 15, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << c.min << ".." << c.max << " places " << c.places << " machines " << c.machines);
    std::set<int> shares;
    for (int seed = 1; seed <= 120; ++seed) {
      const Draw d = Run(seed, c.min, c.max, c.places, c.machines);
      ASSERT_GE(d.total, c.min);
      ASSERT_LE(d.total, c.max);
      // The machines' share is a quarter of the draw, rounded down, plus or minus up to 2 and kept
      // between 0 and the total: 12 gives 3, so 1 to 5; 8 gives 2, so 0 to 4.
      const int q = d.total / 4;
      ASSERT_GE(d.inMachines, std::max(0, q - 2));
      ASSERT_LE(d.inMachines, std::min(d.total, q + 2));
      shares.insert(d.inMachines);
      // The bottles lying about make up the rest, or every place when there are too few.
      EXPECT_EQ(d.shown, std::min(c.places, d.total - d.inMachines));
      // Without machines their share is lost.
      EXPECT_EQ(d.stock, c.machines ? d.inMachines : 0);
    }
    // Here the quarter is 0, and all three possible shares must turn up within the 120 seeds.
    if (c.min == 2) {
      EXPECT_EQ(shares, (std::set<int>{0, 1, 2}));  // -2..2 clamped
    }
  }
}

TEST_F(AWSpawnerTest, TwelveDrawnWithFifteenPlacesAndTwoInMachinesKeepsTen) {
  for (int seed = 1; seed <= 400; ++seed) {
    const Draw d = Run(seed, 8, 12, 15, 1);
    // Seeds are searched for one particular draw: 12 in all with 2 in the machine, which leaves 10
    // for the 15 places. The test fails if no seed gives it, so it cannot pass unchecked.
    if (d.total != 12) continue;
    EXPECT_GE(d.inMachines, 1);
    EXPECT_LE(d.inMachines, 5);
    if (d.inMachines == 2) {
      EXPECT_EQ(d.shown, 10);
      return;
    }
  }
  FAIL() << "no seed drew 12 with 2 in the machines";
}

class BatterySpawnerTest : public EngineTest {};

TEST_F(BatterySpawnerTest, FirstStaysAndStartsWithEveryBatteryHidden) {
  auto* first = GameObject::Create("A")->AddComponent<BatterySpawner>();
  first->possibleBatteryPickups = Places("Battery", 3);
  GameObject* second = GameObject::Create("B");
  second->AddComponent<BatterySpawner>();
  RunFrames(1);
  EXPECT_EQ(BatterySpawner::Instance, first);
  EXPECT_FALSE(IsAlive(second));
  EXPECT_EQ(Shown(first->possibleBatteryPickups), 0);
}

TEST_F(BatterySpawnerTest, EachSpawnIsAFreshSetAndDespawnHidesAll) {
  auto* s = GameObject::Create("Spawner")->AddComponent<BatterySpawner>();
  s->possibleBatteryPickups = Places("Battery", 10);
  RunFrames(1);
  std::set<std::vector<bool>> sets;
  for (int i = 0; i < 12; ++i) {
    s->SpawnBatteries();
    const int n = Shown(s->possibleBatteryPickups);
    EXPECT_GE(n, 4);
    EXPECT_LE(n, 6);  // not added to the last set
    std::vector<bool> which;
    for (GameObject* g : s->possibleBatteryPickups) which.push_back(g->activeSelf());
    // Ten places allow 672 different sets of 4 to 6, so 12 spawns should rarely repeat; asking for
    // more than 6 distinct ones leaves room for chance.
    sets.insert(which);
  }
  EXPECT_GT(sets.size(), 6u);
  s->DespawnBatteries();
  EXPECT_EQ(Shown(s->possibleBatteryPickups), 0);
}

class AWMachineTest : public test::PlayerScene {};

TEST_F(AWMachineTest, GivesItsStockOneBottleAtATimeThenSaysItIsEmptyEveryTime) {
  BuildPlayer();
  GameObject* obj = Usable("AWMachine", {0, 1.6f, 2});
  auto* machine = obj->AddComponent<AWMachineCntrl>();
  // One bottle goes in, so the first of the three uses takes it and the other two must each give
  // the empty line.
  machine->AddAW();
  RunSeconds(0.2f, 0.02f);  // under the crosshair
  for (int i = 0; i < 3; ++i) {
    player->Interact();
    RunSeconds(1.2f, 0.02f);  // the ray finds it again; each line has its second on screen
  }
  EXPECT_EQ(machine->awCount, 0);
  EXPECT_EQ(player->AWCount(), 1);
  EXPECT_EQ(GameData::data->awLooted, 1);
  int empty = 0;
  for (const std::string& line : Subtitles()) empty += line == "There is no almond water left :(";
  EXPECT_EQ(empty, 2);
}

}  // namespace
}  // namespace ns
