// Cost of painting the scanner's radar screen, which is done on the CPU up to 30 times a second
// while the device is raised.
#include <benchmark/benchmark.h>

#include <memory>

#include "backend/desktop/TrueTypeFont.h"
#include "content/Scenes.h"
#include "content/level/ScannerScreen.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "game/core/GameData.h"
#include "game/devices/ScannerCntrl.h"

namespace {

using namespace ns;

// Arg 0 paints the whole screen each time; 1 as the game does, from the picture of what did
// not change since the last paint (the sweep turns every time).
void BM_PaintScannerScreen(benchmark::State& state) {
  Engine::Reset();
  KeyValueStore::SetCurrent(std::make_unique<MemoryKeyValueStore>());
  Log::SetStderr(false);
  // With the real font, so that the clock and the percentage are painted too.
  if (auto f = TrueTypeFont::LoadDefault()) Font::SetDefault(std::move(f));
  Random::InitState(7);
  GameData::data = GameData();
  GameData::data->gameMode = 1;
  content::RegisterScenes();
  SceneManager::LoadScene(1);
  SceneManager::ProcessPendingLoad();
  Engine::Frame(1.0 / 60);
  auto* screen = GameObject::FindObjectOfType<content::ScannerScreen>(true);
  ScannerCntrl* sc = ScannerCntrl::Instance;
  if (!screen || !sc || !screen->root || !screen->texture) {
    state.SkipWithError("no scanner in the level");
    return;
  }
  // A blip on the radar, as while a monster is near.
  sc->enemyMarkImgs[0]->color = Color(1, 0, 0, 1);
  sc->enemyMarks[0]->anchoredPosition = {30, 40};
  for (auto _ : state) {
    sc->radarGradient->transform()->Rotate({0, 0, 3});
    if (state.range(0))
      screen->Repaint();
    else
      content::ScannerScreen::Paint(*screen->root, *screen->texture, screen->background);
    benchmark::DoNotOptimize(screen->texture->rgba.data());
  }
  state.counters["pixels"] = double(screen->texture->width * screen->texture->height);
  Engine::Reset();
  Font::SetDefault(nullptr);
}
BENCHMARK(BM_PaintScannerScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
