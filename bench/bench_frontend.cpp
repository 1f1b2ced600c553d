// Cost of the front end's one-off work that happens while the player waits on a screen: a
// language switch over every registered label, the statistics text, and reading the tips.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/ui/UI.h"
#include "game/core/GameData.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/TextAsset.h"
#include "game/frontend/TextTranslator.h"
#include "game/frontend/TipsText.h"
#include "game/platform/HalvornSDK.h"

namespace {

using namespace ns;

// A language switch with n labels registered, as many as a busy scene holds.
void BM_LanguageSwitch(benchmark::State& state) {
  Engine::Reset();
  Application::SetPlatform(RuntimePlatform::Phone);
  auto* sdk = GameObject::Create("HalvornSDK")->AddComponent<HalvornSDK>();
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* go = GameObject::Create("Label");
    go->AddComponent<Text>()->SetText("Русский текст метки " + std::to_string(i));
    auto* t = go->AddComponent<TextTranslator>();
    t->engStr = "English label text " + std::to_string(i);
    t->additionalText = " 00:01:15";
    sdk->AddToTranslateQueue(t);
  }
  int lang = 0;
  for (auto _ : state) {
    sdk->ForceLang(lang);
    lang ^= 1;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Engine::Reset();
}
BENCHMARK(BM_LanguageSwitch)->Arg(50)->Arg(500);

void BM_StatsText(benchmark::State& state) {
  GameData::data = GameData();
  GameData::data->stepsCount = 123456;
  GameData::data->awUsed = 37;
  GameData::data->timePlayed = 98765;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MainMenuManager::StatsText(state.range(0) != 0));
    benchmark::DoNotOptimize(MainMenuManager::SpeedrunText(state.range(0) != 0));
  }
  GameData::Reset();
}
BENCHMARK(BM_StatsText)->Arg(0)->Arg(1);

void BM_ParseGameTips(benchmark::State& state) {
  auto tips = TextAsset::Load("texts/tips.txt");
  if (!tips) {
    state.SkipWithError("tips asset not found");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(TipsText::ParseTips(tips->text));
}
BENCHMARK(BM_ParseGameTips);

}  // namespace
