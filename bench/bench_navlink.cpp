// Path search that may take an off-grid link (a lift), across a 100 x 100 m level of rooms.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Engine.h"
#include "engine/nav/Nav.h"

namespace {
using namespace ns;

// Rooms of 5 x 5 cells behind 1-cell walls with a 2-cell door each, as in bench_nav.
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

// range(0): the link's cost in metres. 10 wins (three searches), 400 cannot win and is
// skipped on straight-line distances (one search, as FindPath).
void BM_LinkedPathAcrossLevel(benchmark::State& state) {
  Engine::Reset();
  BuildLevel();
  NavGrid::AddLink({9.5f, 0, 9.5f}, {88.5f, 0, 87.5f}, float(state.range(0)));
  NavLinkedPath path;
  for (auto _ : state) {
    NavGrid::FindLinkedPath({3.5f, 0, 3.5f}, {94.5f, 0, 93.5f}, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  state.counters["link"] = path.link >= 0;
  state.counters["metres"] = path.length;
  Engine::Reset();
}
BENCHMARK(BM_LinkedPathAcrossLevel)->Arg(10)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
