// Cost of one frame of the object model: objects with an Update hook.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace {

class Spinner : public ns::Component {
 public:
  float angle = 0;
  void Update() override { angle += ns::Time::deltaTime * 90.f; }
};

void BM_FrameWithUpdates(benchmark::State& state) {
  ns::Engine::Reset();
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) ns::GameObject::Create("o")->AddComponent<Spinner>();
  // One untimed frame first, so that Awake and Start of the new objects stay out of the measured
  // loop.
  ns::Engine::Frame(1.0 / 60.0);
  for (auto _ : state) ns::Engine::Frame(1.0 / 60.0);
  // The rate counts object updates rather than frames: 100 iterations over 10000 objects make
  // 1000000 items.
  state.SetItemsProcessed(state.iterations() * n);
  ns::Engine::Reset();
}
BENCHMARK(BM_FrameWithUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
