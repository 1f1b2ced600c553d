// Per-frame cost of the interface (layout, draw list, pointer routing) and of the frame list.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "backend/desktop/FrameBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace {

using namespace ns;

// Sample text for BM_TextLayoutStats. The br tags break the lines, and two in a row leave a blank
// line between groups, so the layout meets both long lines and empty ones.
const char* kStats =
    "You've played: 01:02:03<br>Levers activated: 42<br>Total playthroughs: 3<br>Total "
    "attempts: 17<br>Total deaths: 14<br><br>Steps count: 12345<br>Distance travelled: 3.2 "
    "km<br><br>Null zones used: 4<br>Doors opened: 88<br>Hermetic gate closed: 6<br>Almond "
    "water drunk: 9 (2.7 liters)<br>Almond water looted: 11<br>Batteries looted: 5<br>Pipes "
    "bursted: 2<br>CCTV detections: 7<br>Blink count: 230<br>Uses of lockers: 12<br>";

// A menu-like canvas: n panels, each an image with a label and a button inside.
Canvas* BuildMenu(int n) {
  // Panels fill rows of ten, 180 apart across and 60 apart in y. Panel 37 is column 7, row 3, so
  // it sits at x = 7 * 180 - 900 = 360 and y = 3 * 60 - 500 = -320. The integer division i / 10
  // must happen before the cast to float, or the rows would slant.
  auto* canvas = GameObject::Create("UI")->AddComponent<Canvas>();
  for (int i = 0; i < n; ++i) {
    auto* panel = GameObject::Create("panel", canvas->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchoredPosition = {float(i % 10) * 180 - 900, float(i / 10) * 60 - 500};
    rt->sizeDelta = {170, 50};
    panel->AddComponent<Image>();
    panel->AddComponent<Button>();
    auto* label = GameObject::Create("label", &panel->transform());
    auto* lr = label->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta stretch the label over its whole panel, so
    // its size follows the panel's.
    lr->anchorMin = {0, 0};
    lr->anchorMax = {1, 1};
    lr->sizeDelta = {0, 0};
    auto* t = label->AddComponent<Text>();
    t->fontSize = 24;
    t->SetText("Кнопка " + std::to_string(i));
  }
  return canvas;
}

void BM_UIDrawList(benchmark::State& state) {
  Engine::Reset();
  BuildMenu(int(state.range(0)));
  UIDrawList list;
  // One build before the timed loop takes the first-use costs, so the iterations measure
  // rebuilding a list that has been filled once.
  UIRenderer::Build(list);
  for (auto _ : state) {
    UIRenderer::Build(list);
    benchmark::DoNotOptimize(list.quads.data());
  }
  state.counters["quads"] = double(list.quads.size());
  Engine::Reset();
}
BENCHMARK(BM_UIDrawList)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_TextLayoutStats(benchmark::State& state) {
  Engine::Reset();
  auto* canvas = GameObject::Create("UI")->AddComponent<Canvas>();
  auto* go = GameObject::Create("statsTxt", canvas->transform());
  go->AddComponent<RectTransform>()->sizeDelta = {800, 900};
  auto* t = go->AddComponent<Text>();
  t->SetText(kStats);
  for (auto _ : state) {
    // Rebuild is called directly, so the layout is redone in each iteration although the text
    // stays the same.
    t->Rebuild();
    benchmark::DoNotOptimize(t->glyphs().data());
  }
  Engine::Reset();
}
BENCHMARK(BM_TextLayoutStats)->Unit(benchmark::kMicrosecond);

// Taps on a full menu: each press and release raycasts through every widget on the canvas.
void BM_PointerTap(benchmark::State& state) {
  Engine::Reset();
  BuildMenu(200);
  ScriptedInput in;
  Input::SetSource(&in);
  for (auto _ : state) {
    in.BeginTouch(0, {960, 540});
    // Press and release are polled and processed separately, so the event system sees two distinct
    // states and handles a full tap in each iteration.
    Input::Poll();
    EventSystem::Process();
    in.EndTouch(0);
    Input::Poll();
    EventSystem::Process();
  }
  // The input source is a local of this function, so it is detached before it goes out of scope.
  Input::SetSource(nullptr);
  Engine::Reset();
}
BENCHMARK(BM_PointerTap)->Unit(benchmark::kMicrosecond);

// A level's worth of static boxes on a grid, the camera in the middle looking along +Z.
void BM_BuildFrame(benchmark::State& state) {
  Engine::Reset();
  auto mesh = std::make_shared<Mesh>();
  // The bits of i choose the corner: i = 5 sets bits 0 and 2, giving (1, 0, 1). The eight corners
  // span a 1 x 3 x 1 box, which is what the bounds need; one triangle is enough, as nothing is
  // drawn here.
  for (int i = 0; i < 8; ++i)
    mesh->vertices.push_back({Vector3(i & 1 ? 1.f : 0.f, i & 2 ? 3.f : 0.f, i & 4 ? 1.f : 0.f)});
  mesh->indices = {0, 1, 2};
  mesh->RecalculateBounds();
  std::vector<MaterialPtr> mats;
  for (int i = 0; i < 8; ++i) mats.push_back(std::make_shared<Material>());
  const int side = int(state.range(0));
  for (int x = 0; x < side; ++x)
    for (int z = 0; z < side; ++z) {
      auto* go = GameObject::Create("wall");
      // The grid has a step of 2 and is centred on the origin: with side 50, x runs from -50 to
      // 48.
      go->transform().SetPosition(Vector3(float(x - side / 2) * 2, 0, float(z - side / 2) * 2));
      auto* r = go->AddComponent<MeshRenderer>();
      r->mesh = mesh;
      // Neighbouring walls get different materials out of eight, so the frame list does not
      // receive them already grouped by material.
      r->material = mats[size_t(x + z) % mats.size()];
    }
  auto* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition(Vector3(0, 1.6f, 0));
  cam->AddComponent<Camera>();
  FrameList f;
  FrameBuilder::Build(f);
  for (auto _ : state) {
    FrameBuilder::Build(f);
    benchmark::DoNotOptimize(f.opaque.data());
  }
  state.counters["renderers"] = double(side * side);
  state.counters["drawn"] = double(f.opaque.size());
  Engine::Reset();
}
BENCHMARK(BM_BuildFrame)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
