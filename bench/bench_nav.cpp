// Path search across a 100 x 100 m level of rooms and corridors (1 m cells).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Engine.h"
#include "engine/nav/Nav.h"

namespace {
using namespace ns;

// Rooms of 5 x 5 cells separated by 1-cell walls, each wall with a 2-cell door in a random
// place, so that paths wind from door to door.
void BuildLevel() {
  const int n = 100;
  std::vector<bool> walk(n * n, true);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> door(1, 3);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      if (x % 6 == 0 || z % 6 == 0 || x == n - 1 || z == n - 1) walk[z * n + x] = false;
  for (int z = 0; z + 6 < n; z += 6)
    for (int x = 0; x + 6 < n; x += 6) {
      if (x > 0) {
        int d = door(rng);
        walk[(z + d) * n + x] = walk[(z + d + 1) * n + x] = true;
      }
      if (z > 0) {
        int d = door(rng);
        walk[z * n + x + d] = walk[z * n + x + d + 1] = true;
      }
    }
  NavGrid::Build(n, n, 1, {0, 0, 0}, walk, 0.4f);
}

void BM_PathAcrossLevel(benchmark::State& state) {
  Engine::Reset();
  BuildLevel();
  std::vector<Vector3> path;
  bool ok = false;
  for (auto _ : state) {
    ok = NavGrid::FindPath({3.5f, 0, 3.5f}, {94.5f, 0, 93.5f}, path);
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["corners"] = double(path.size());
  state.counters["complete"] = ok;
  Engine::Reset();
}
BENCHMARK(BM_PathAcrossLevel)->Unit(benchmark::kMicrosecond);

// The goal walled in: the search covers everything reachable before settling for the nearest.
void BM_PathToWalledInGoal(benchmark::State& state) {
  Engine::Reset();
  BuildLevel();
  GameObject* box = GameObject::Create("box");
  box->transform().SetPosition({94.5f, 0, 93.5f});
  box->AddComponent<NavObstacle>()->size = {6, 2, 6};
  std::vector<Vector3> path;
  for (auto _ : state) {
    NavGrid::FindPath({3.5f, 0, 3.5f}, {94.5f, 0, 93.5f}, path);
    benchmark::DoNotOptimize(path.data());
  }
  Engine::Reset();
}
BENCHMARK(BM_PathToWalledInGoal)->Unit(benchmark::kMicrosecond);

// A chaser re-targeting a moving player every physics step.
void BM_ChaseRetarget(benchmark::State& state) {
  Engine::Reset();
  BuildLevel();
  GameObject* g = GameObject::Create("agent");
  g->transform().SetPosition({3.5f, 0, 3.5f});
  auto* a = g->AddComponent<NavAgent>();
  int i = 0;
  for (auto _ : state) {
    float t = float(i++ % 400) * 0.01f;
    a->SetDestination({40.5f + t, 0, 40.5f + t * 0.5f});
  }
  Engine::Reset();
}
BENCHMARK(BM_ChaseRetarget)->Unit(benchmark::kMicrosecond);

}  // namespace
