// Start-up and per-frame costs of the level: painting and synthesising its content, reading the
// map, building the scene, and frames of a round played by the bot.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/Scenes.h"
#include "content/gen/AheadWork.h"
#include "content/gen/CctvElevatorAssets.h"
#include "content/gen/DoorAssets.h"
#include "content/gen/SmilingAssets.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelMap.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/AssetsDir.h"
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

// The families whose content follows the texture quality, made on the calling thread with 0, 1
// or 3 workers beside it: what opening the map without the menu waits for.
void BM_MakeLevelContent(benchmark::State& state) {
  for (auto _ : state) {
    content::AheadWork work(4, [](int part, int quality) -> content::AheadWork::Made {
      switch (part) {
        case 0:
          return content::LevelAssets::Build(quality);
        case 1:
          return content::DoorAssets::Build(quality);
        case 2:
          return content::SmilingAssets::Build(quality);
        default:
          return content::CctvElevatorAssets::Build(quality);
      }
    });
    work.Start(1, int(state.range(0)));
    work.Finish(1);
    for (int p = 0; p < 4; ++p) benchmark::DoNotOptimize(work.Take(p, 1));
  }
}
BENCHMARK(BM_MakeLevelContent)
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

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

// One frame of a round in progress, the bot walking the maze (no rendering). Arg 0 runs it as a
// window does (the scanner's screen is painted on the CPU), 1 as a headless run: the game logic
// alone.
void BM_LevelFrameWithBot(benchmark::State& state) {
  LaunchOptions::Get().headless = state.range(0) != 0;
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
  LaunchOptions::Get().headless = false;
}
// A fixed count keeps every measured frame inside the round (the bot finishes in minutes).
BENCHMARK(BM_LevelFrameWithBot)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The shipped map tiled two by two (four times the area, its lamps, walls and pillars with it),
// the tiles joined by passages cut through the walls between them; the entities stay in the
// first tile, so the round and the bot's walk start as on the shipped map.
std::string TiledMap(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  size_t g = 0;
  while (g < lines.size() && lines[g].rfind("grid ", 0) != 0) ++g;
  const int n = 64;  // the shipped map is square
  std::vector<std::string> base(lines.begin() + long(g) + 1, lines.begin() + long(g) + 1 + n);
  std::vector<std::string> big;
  for (int r = 0; r < 2 * n; ++r) big.push_back(base[size_t(r % n)] + base[size_t(r % n)]);
  const auto floor = [](char c) { return c != '#' && c != 'o'; };
  int cut = 0;
  for (int r = 0; r < n && cut < 2; ++r)
    if (floor(base[size_t(r)][n - 4]) && floor(base[size_t(r)][3])) {
      for (int c = n - 3; c < n + 3; ++c)
        big[size_t(r)][size_t(c)] = big[size_t(r + n)][size_t(c)] = '.';
      ++cut;
    }
  cut = 0;
  for (int c = 0; c < n && cut < 2; ++c)
    if (floor(base[size_t(n - 4)][size_t(c)]) && floor(base[3][size_t(c)])) {
      for (int r = n - 3; r < n + 3; ++r)
        big[size_t(r)][size_t(c)] = big[size_t(r)][size_t(c + n)] = '.';
      ++cut;
    }
  std::string out;
  for (size_t i = 0; i < g; ++i) out += lines[i] + "\n";
  out += "grid " + std::to_string(2 * n) + " " + std::to_string(2 * n) + "\n";
  for (auto& r : big) out += r + "\n";
  for (size_t i = g + 1 + size_t(n); i < lines.size(); ++i) out += lines[i] + "\n";
  return out;
}

// The same frames on the tiled map: what the frame costs beyond what is near the player.
void BM_BigLevelFrameWithBot(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path real = content::LevelLoader::AssetsDir();
  const fs::path dir = fs::temp_directory_path() / ("nosignal-bench-" + std::to_string(getpid()));
  fs::create_directories(dir / "levels");
  for (const auto& e : fs::directory_iterator(real))
    if (e.path().filename() != "levels")
      fs::create_directory_symlink(e.path(), dir / e.path().filename());
  std::ifstream in(MapPath());
  std::stringstream text;
  text << in.rdbuf();
  std::ofstream(dir / "levels" / "level1.txt") << TiledMap(text.str());
  setenv(AssetsDir::kOverrideVariable, dir.c_str(), 1);
  if (content::LevelLoader::LoadFile(MapPath()).map)
    BM_LevelFrameWithBot(state);
  else
    state.SkipWithError("tiled map refused");
  unsetenv(AssetsDir::kOverrideVariable);
  fs::remove_all(dir);
}
BENCHMARK(BM_BigLevelFrameWithBot)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
