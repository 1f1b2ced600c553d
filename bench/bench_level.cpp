// Start-up and per-frame costs of the level: painting and synthesising its content, reading the
// map, building the scene, and frames of a round played by the bot.
#include <benchmark/benchmark.h>

#include "content/Scenes.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelMap.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/GameData.h"
#include "game/player/PlayerCntrl.h"

namespace {

using namespace ns;

std::string MapPath() { return content::LevelLoader::AssetsDir() + "/levels/level1.txt"; }

void BM_GenerateLevelAssets(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::LevelAssets::Build(int(state.range(0))));
}
BENCHMARK(BM_GenerateLevelAssets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ParseLevelMap(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::LevelLoader::LoadFile(MapPath()));
}
BENCHMARK(BM_ParseLevelMap)->Unit(benchmark::kMicrosecond);

void FreshLevel(bool autoplay) {
  Engine::Reset();
  KeyValueStore::SetCurrent(std::make_unique<MemoryKeyValueStore>());
  Log::SetStderr(false);
  Random::InitState(7);
  GameData::data = GameData();
  GameData::data->gameMode = 0;
  LaunchOptions::Get().autoplay = autoplay;
  content::RegisterScenes();
  content::LevelAssets::Get();  // generated once per run, as in the game
  SceneManager::LoadScene(1);
  SceneManager::ProcessPendingLoad();
}

// The scene load as a retry sees it: content already generated.
void BM_BuildLevelScene(benchmark::State& state) {
  for (auto _ : state) {
    FreshLevel(false);
    Engine::Frame(1.0 / 60);  // Awake and Start of everything
  }
  Engine::Reset();
}
BENCHMARK(BM_BuildLevelScene)->Unit(benchmark::kMillisecond);

// One frame of a round in progress, the bot walking the maze (no rendering).
void BM_LevelFrameWithBot(benchmark::State& state) {
  FreshLevel(true);
  for (int i = 0; i < 60 * 20; ++i) Engine::Frame(1.0 / 60);  // past the intro, walking
  const Vector3 from =
      PlayerCntrl::Instance ? PlayerCntrl::Instance->transform()->position() : Vector3(0);
  for (auto _ : state) Engine::Frame(1.0 / 60);
  if (PlayerCntrl::Instance)
    state.counters["walked_m"] =
        glm::distance(from, PlayerCntrl::Instance->transform()->position());
  state.counters["game_s"] = Time::time;
  Engine::Reset();
  LaunchOptions::Get().autoplay = false;
}
// A fixed count keeps every measured frame inside the round (the bot finishes in minutes).
BENCHMARK(BM_LevelFrameWithBot)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
