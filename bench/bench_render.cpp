// Frames per second of the desktop renderer at 1280x720: a maze of merged walls under ceiling
// lamps with fog, an outlined lever, interface text, with the image effects on or off, against
// an empty frame (clear and present). Needs a display (xvfb-run works). Arguments: effects 0 all
// off, 7 all on, 1 VHS, 2 FXAA, 4 brightness and wave; -1 the empty frame.
#include <benchmark/benchmark.h>

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <string>

#include "backend/desktop/DesktopWindow.h"
#include "backend/desktop/GlRenderer.h"
#include "backend/desktop/PngWriter.h"
#include "backend/desktop/TrueTypeFont.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/effects/AWVignette.h"

namespace {

using namespace ns;

constexpr int kW = 1280, kH = 720;

MeshPtr Box() {
  auto m = std::make_shared<Mesh>();
  const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& f : n) {
    const Vector3 u = std::fabs(f.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    const Vector3 v = glm::cross(f, u);
    const uint32_t base = uint32_t(m->vertices.size());
    for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
      m->vertices.push_back({(f + u * float(a) + v * float(b)) * 0.5f,
                             f,
                             {a * 0.5f + 0.5f, b * 0.5f + 0.5f},
                             Color()});
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  m->RecalculateBounds();
  return m;
}

TexturePtr Noise(int size, uint8_t r, uint8_t g, uint8_t b) {
  auto t = std::make_shared<Texture>();
  t->width = t->height = size;
  t->rgba.resize(size_t(size) * size * 4);
  uint32_t s = 12345;
  for (size_t i = 0; i < t->rgba.size(); i += 4) {
    s = s * 1664525u + 1013904223u;
    const int k = 200 + int(s >> 27);
    t->rgba[i] = uint8_t(r * k / 231);
    t->rgba[i + 1] = uint8_t(g * k / 231);
    t->rgba[i + 2] = uint8_t(b * k / 231);
    t->rgba[i + 3] = 255;
  }
  return t;
}

struct Bench {
  DesktopWindow window;
  GlRenderer renderer;
  bool ok = false;

  Bench() {
    WindowSettings s;
    s.width = kW;
    s.height = kH;
    if (!window.Open(s, true, "nosignal bench") || !renderer.Init()) return;
    glfwSwapInterval(0);
    if (auto f = TrueTypeFont::LoadDefault()) Font::SetDefault(std::move(f));
    Screen::width = kW;
    Screen::height = kH;
    BuildLevel();
    ok = true;
  }

  // 24 x 24 cells of 3 m: walls on a maze-like pattern, floor and ceiling tiles, a lamp in
  // every third cell.
  void BuildLevel() {
    auto box = Box();
    auto wallMat = std::make_shared<Material>();
    wallMat->mainTexture = Noise(256, 200, 190, 120);
    auto floorMat = std::make_shared<Material>();
    floorMat->mainTexture = Noise(256, 120, 100, 80);
    auto lampMat = std::make_shared<Material>();
    lampMat->shader = "Emissive";
    lampMat->emission = Color(1, 1, 0.9f, 1);
    auto add = [&](Vector3 p, Vector3 scale, const MaterialPtr& m, bool isStatic) {
      auto* go = GameObject::Create("piece");
      go->transform().SetPosition(p);
      go->transform().SetLocalScale(scale);
      auto* r = go->AddComponent<MeshRenderer>();
      r->mesh = box;
      r->material = m;
      r->isStatic = isStatic;
      return go;
    };
    const int n = 24;
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        const Vector3 c(x * 3.f, 0, z * 3.f);
        add(c + Vector3(0, -0.05f, 0), {3, 0.1f, 3}, floorMat, true);
        add(c + Vector3(0, 3.05f, 0), {3, 0.1f, 3}, floorMat, true);
        const bool wall = (x % 4 == 0 && z % 3 != 1) || (z % 4 == 0 && x % 5 == 2);
        if (wall && !(x == 12 || z == 12)) add(c + Vector3(0, 1.5f, 0), {3, 3, 3}, wallMat, true);
        if (x % 3 == 0 && z % 3 == 0) {
          add(c + Vector3(0, 2.95f, 0), {0.6f, 0.05f, 0.6f}, lampMat, true);
          auto* l = GameObject::Create("lamp");
          l->transform().SetPosition(c + Vector3(0, 2.6f, 0));
          auto* light = l->AddComponent<Light>();
          light->range = 7;
          light->intensity = 1.2f;
          light->color = Color(1, 0.95f, 0.8f, 1);
        }
      }
    auto* lever = add({36, 1.2f, 40}, {0.3f, 0.6f, 0.2f}, wallMat, false);
    lever->AddComponent<Outline>()->color = Color(1, 1, 1, 1);
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0.05f, 0.05f, 0.04f, 1);
    RenderSettings::fogDensity = 0.06f;
    RenderSettings::ambientLight = Color(0.12f, 0.12f, 0.1f, 1);

    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().SetPosition({36, 1.6f, 30});
    camGo->transform().SetEulerAngles({5, 10, 0});
    camGo->AddComponent<Camera>()->farClipPlane = 60;
    auto* brightness = camGo->AddComponent<FullScreenPass>();
    brightness->material = std::make_shared<Material>();
    brightness->material->shader = "Brightness";
    brightness->material->SetFloat("_Brightness", 1.1f);
    auto* wave = camGo->AddComponent<FullScreenPass>();
    wave->order = 1;
    wave->material = std::make_shared<Material>();
    wave->material->shader = "WaveDistortion";
    wave->material->SetFloat("_Amplitude", 0.02f);
    wave->material->SetFloat("_Frequency", 10);
    wave->material->SetFloat("_Speed", 1);
    waveMat = wave->material;
    brightnessPass = brightness;

    auto* ui = GameObject::Create("GAME_UI");
    ui->AddComponent<Canvas>();
    auto* label = GameObject::Create("subtitle", &ui->transform());
    auto* rt = label->AddComponent<RectTransform>();
    rt->anchoredPosition = {0, -380};
    rt->sizeDelta = {1600, 120};
    label->AddComponent<Text>()->SetText("Осталось рычагов: 3<br><b>Levers left: 3</b>");
  }

  enum : int { kVhs = 1, kFxaa = 2, kPasses = 4, kAll = 7 };
  void Effects(int bits) {
    VHSEffect::enabledGlobal = bits & kVhs;
    FXAA::enabledGlobal = bits & kFxaa;
    brightnessPass->SetEnabled(bits & kPasses);
    waveMat->SetFloat("_Amplitude", bits & kPasses ? 0.02f : 0.f);
  }

  void Frame(bool empty) {
    glfwPollEvents();
    if (empty) {
      renderer.RenderEmpty(0, kW, kH);
    } else {
      FrameList f;
      Renderer::BuildFrame(f);
      f.time += 1.0 / 60;
      renderer.Render(f, f.ui, 0, kW, kH);
    }
    glfwSwapBuffers(window.handle());
    glFinish();
  }

  MaterialPtr waveMat;
  FullScreenPass* brightnessPass = nullptr;
};

Bench& Get() {
  static Bench b;
  return b;
}

// range(0): the effects that are on (Bench::kVhs, kFxaa, kPasses); -1: an empty frame.
void BM_Render(benchmark::State& state) {
  Bench& b = Get();
  if (!b.ok) {
    state.SkipWithError("no display for a GL window");
    return;
  }
  const bool empty = state.range(0) < 0;
  b.Effects(empty ? 0 : int(state.range(0)));
  for (int i = 0; i < 5; ++i) b.Frame(empty);  // uploads and shader variants
  // NOSIGNAL_BENCH_SHOTS=DIR keeps a picture of each configuration.
  if (const char* dir = std::getenv("NOSIGNAL_BENCH_SHOTS"); dir && !empty) {
    FrameList f;
    Renderer::BuildFrame(f);
    b.renderer.Render(f, f.ui, 0, kW, kH);
    WritePng(std::string(dir) + "/effects-" + std::to_string(state.range(0)) + ".png", kW, kH,
             GlRenderer::ReadPixels(0, kW, kH));
  }
  for (auto _ : state) b.Frame(empty);
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = b.renderer.stats().drawCalls;
  state.counters["passes"] = b.renderer.stats().imagePasses;
}
// The game's own level (scene 1) a few seconds in, once the fade from black is over.
void BM_RenderLevel(benchmark::State& state) {
  Bench& b = Get();
  if (!b.ok) {
    state.SkipWithError("no display for a GL window");
    return;
  }
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    Engine::Reset();
    content::RegisterScenes();
    SceneManager::LoadScene(1);
    SceneManager::ProcessPendingLoad();
    for (int i = 0; i < 60 * 7; ++i) Engine::Frame(1.0 / 60);
  }
  const bool effects = state.range(0) & 1;
  VHSEffect::enabledGlobal = effects;
  FXAA::enabledGlobal = effects;
  QualitySettings::SetQualityLevel(state.range(0) & 2 ? 0 : 1);
  // The tape look's heaviest moments: a glitch's jump, the almond-water vignette.
  const bool glitch = state.range(0) & 4, vignette = state.range(0) & 8;
  VHSEffect::saturation = glitch ? 0.2f : 0.75f;
  VHSEffect::noiseAmount = glitch ? 0.2f : 0.05f;
  VHSEffect::distortionAmount = glitch ? 0.4f : 0.f;
  if (AWVignette::Instance) AWVignette::Instance->SetAlpha(vignette ? 0.6f : 0.f);
  for (int i = 0; i < 5; ++i) b.Frame(false);
  if (const char* dir = std::getenv("NOSIGNAL_BENCH_SHOTS")) {
    FrameList f;
    Renderer::BuildFrame(f);
    b.renderer.Render(f, f.ui, 0, kW, kH);
    WritePng(std::string(dir) + "/level-" + std::to_string(state.range(0)) + ".png", kW, kH,
             GlRenderer::ReadPixels(0, kW, kH));
  }
  for (auto _ : state) b.Frame(false);
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = b.renderer.stats().drawCalls;
  state.counters["passes"] = b.renderer.stats().imagePasses;
}

// The image passes alone over a cleared frame: range(0) as for BM_Render.
void BM_ImagePasses(benchmark::State& state) {
  Bench& b = Get();
  if (!b.ok) {
    state.SkipWithError("no display for a GL window");
    return;
  }
  FrameList f;
  f.vhs = state.range(0) & Bench::kVhs;
  f.fxaa = state.range(0) & Bench::kFxaa;
  if (state.range(0) & Bench::kPasses) f.passes.push_back({b.waveMat.get(), 1});
  b.waveMat->SetFloat("_Amplitude", 0.02f);
  for (auto _ : state) {
    f.time += 1.0 / 60;
    b.renderer.Render(f, nullptr, 0, kW, kH);
    glfwSwapBuffers(b.window.handle());
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImagePasses)
    ->ArgName("effects")
    ->Arg(0)
    ->Arg(Bench::kVhs)
    ->Arg(Bench::kFxaa)
    ->Arg(Bench::kPasses)
    ->Arg(Bench::kAll)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1);

BENCHMARK(BM_Render)
    ->ArgName("effects")
    ->Arg(0)
    ->Arg(Bench::kAll)
    ->Arg(Bench::kVhs)
    ->Arg(Bench::kFxaa)
    ->Arg(Bench::kPasses)
    ->Arg(-1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// range(0): 1 VHS and FXAA on, 2 the low quality level, 4 a glitch, 8 the vignette.
BENCHMARK(BM_RenderLevel)
    ->ArgName("effects_lowq_glitch_vignette")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Arg(9)
    ->Arg(13)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

}  // namespace
