// The Statue's costs: generating its figure, poses and sounds, and one physics step of its
// watch (six line-of-sight rays and a box against the camera's view volume) in the real level.
#include <benchmark/benchmark.h>

#include "content/Scenes.h"
#include "content/gen/StatueModel.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "game/core/GameData.h"
#include "game/monsters/StatueCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace {

using namespace ns;

void BM_GenerateStatue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::StatueModel::Make(int(state.range(0))));
}
BENCHMARK(BM_GenerateStatue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Watched (in view, down the long corridor) and unwatched (behind the player's back).
void BM_StatueWatchStep(benchmark::State& state) {
  Engine::Reset();
  KeyValueStore::SetCurrent(std::make_unique<MemoryKeyValueStore>());
  Log::SetStderr(false);
  Random::InitState(7);
  GameData::data = GameData();
  GameData::data->gameMode = 2;
  content::RegisterScenes();
  SceneManager::LoadScene(1);
  SceneManager::ProcessPendingLoad();
  for (int i = 0; i < 2; ++i) Engine::Frame(1.0 / 60);
  StatueCntrl* s = StatueCntrl::Instance;
  PlayerCntrl* p = PlayerCntrl::Instance;
  if (!s || !p) {
    state.SkipWithError("no Statue in the level");
    return;
  }
  p->transform()->SetPosition({10, 0.05f, 19});
  s->spawnPoints = {s->spawnPoints.front()};
  s->spawnPoints.front()->SetPosition({state.range(0) ? 22.f : 4.f, 0, 19});
  s->searchSpeed = s->chaseSpeed = s->blinkSpeed = 0;
  s->CancelInvoke("StartSearch");
  s->StartSearch();
  p->camT->SetPositionAndRotation({10, 1.67f, 19}, Quat::Euler(0, 90, 0));
  Engine::Frame(1.0 / 60);
  for (auto _ : state) s->FixedUpdate();
  state.counters["watched"] = s->frozen();
  Engine::Reset();
}
BENCHMARK(BM_StatueWatchStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
