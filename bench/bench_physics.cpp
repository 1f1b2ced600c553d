// Ray casts and the trigger pass on a level of 100 x 100 m with 2,000 wall colliders.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
using namespace ns;

// Wall pieces 1 to 4 m long, 0.2 m thick, 3 m high, mostly along the axes, some turned.
void BuildLevel(int walls, std::mt19937& rng) {
  std::uniform_real_distribution<float> pos(0, 100), len(1, 4), turn(0, 180);
  GameObject* floor = GameObject::Create("floor");
  floor->transform().SetPosition({50, -0.5f, 50});
  floor->AddComponent<BoxCollider>()->size = {100, 1, 100};
  for (int i = 0; i < walls; ++i) {
    GameObject* g = GameObject::Create("wall");
    g->transform().SetPosition({pos(rng), 1.5f, pos(rng)});
    if (i % 10 == 0)
      g->transform().SetEulerAngles({0, turn(rng), 0});
    else if (i % 2)
      g->transform().SetEulerAngles({0, 90, 0});
    g->AddComponent<BoxCollider>()->size = {len(rng), 3, 0.2f};
  }
  Physics::SyncTransforms();
}

void BM_RaycastAcrossLevel(benchmark::State& state) {
  Engine::Reset();
  std::mt19937 rng(7);
  BuildLevel(2000, rng);
  // Rays from random points in random horizontal directions, 150 m long.
  std::uniform_real_distribution<float> pos(0, 100), ang(0, 6.2831853f);
  std::vector<std::pair<Vector3, Vector3>> rays;
  for (int i = 0; i < 1024; ++i) {
    float a = ang(rng);
    rays.push_back({{pos(rng), 1.6f, pos(rng)}, {std::sin(a), 0, std::cos(a)}});
  }
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto& r = rays[i++ & 1023];
    auto h = Physics::Raycast(r.first, r.second, 150);
    hits += h.has_value();
    benchmark::DoNotOptimize(h);
  }
  state.counters["hit%"] = 100.0 * double(hits) / double(std::max<size_t>(i, 1));
  Engine::Reset();
}
BENCHMARK(BM_RaycastAcrossLevel)->Unit(benchmark::kMicrosecond);

// The worst case: a ray down an empty 100 m lane between the walls.
void BM_RaycastEmptyLane(benchmark::State& state) {
  Engine::Reset();
  std::mt19937 rng(7);
  BuildLevel(2000, rng);
  for (auto _ : state) {
    auto h = Physics::Raycast({-1, 10, 0.5f}, {1, 0.001f, 1}, 150);  // above the walls
    benchmark::DoNotOptimize(h);
  }
  Engine::Reset();
}
BENCHMARK(BM_RaycastEmptyLane)->Unit(benchmark::kMicrosecond);

struct Counter : Component {
  int n = 0;
  void OnTriggerEnter(Collider&) override { ++n; }
  void OnTriggerExit(Collider&) override { ++n; }
};

// One physics step's trigger work: 200 trigger volumes, 20 colliders moving through them.
void BM_TriggerPass(benchmark::State& state) {
  Engine::Reset();
  std::mt19937 rng(11);
  BuildLevel(2000, rng);
  std::uniform_real_distribution<float> pos(0, 100);
  for (int i = 0; i < 200; ++i) {
    GameObject* g = GameObject::Create("trigger");
    g->transform().SetPosition({pos(rng), 1, pos(rng)});
    auto* b = g->AddComponent<BoxCollider>();
    b->size = {3, 2, 3};
    b->isTrigger = true;
    g->AddComponent<Counter>();
  }
  std::vector<GameObject*> movers;
  for (int i = 0; i < 20; ++i) {
    GameObject* g = GameObject::Create("mover");
    g->transform().SetPosition({pos(rng), 0, pos(rng)});
    g->AddComponent<CharacterController>();
    movers.push_back(g);
  }
  auto& world = PhysicsWorld::Get();
  world.MarkSyncDue();
  world.Sync();
  world.TriggerPass();
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++step;
    for (size_t i = 0; i < movers.size(); ++i) {
      Vector3 p = movers[i]->transform().position();
      float dir = (step / 200) % 2 ? -1.f : 1.f;  // back and forth
      p.x += 0.08f * dir;
      p.z += 0.05f * dir * (i % 2 ? 1 : -1);
      movers[i]->transform().SetPosition(p);
    }
    state.ResumeTiming();
    world.MarkSyncDue();
    world.Sync();
    world.TriggerPass();
  }
  Engine::Reset();
}
BENCHMARK(BM_TriggerPass)->Unit(benchmark::kMicrosecond);

// A running player pressing into walls: one controller move per step.
void BM_ControllerMove(benchmark::State& state) {
  Engine::Reset();
  std::mt19937 rng(3);
  BuildLevel(2000, rng);
  GameObject* p = GameObject::Create("player");
  p->transform().SetPosition({50, 0, 50});
  auto* cc = p->AddComponent<CharacterController>();
  int i = 0;
  for (auto _ : state) {
    float a = float(i++ / 100) * 0.7f;
    cc->Move({std::sin(a) * 0.1f, -0.2f, std::cos(a) * 0.1f});
  }
  Engine::Reset();
}
BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond);

}  // namespace
