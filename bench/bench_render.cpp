// Frames per second of the desktop renderer: a maze of merged walls under ceiling lamps with
// fog, an outlined lever, interface text, and the game's own level seen from a fixed walk, with
// the image effects on or off, each against the empty frame (clear and present) of the same
// size measured first in the same run (the x_empty counter). Needs a display (xvfb-run works).
//   NOSIGNAL_BENCH_SIZE=WxH  the window size (1280x720 unless set)
//   NOSIGNAL_BENCH_SHOTS=DIR a picture of each configuration
//   NOSIGNAL_BENCH_SCALE=S   the scene's render scale (0.5 to 1; by the window's size unless set)
// Under valgrind --tool=callgrind --instr-atstart=no only the measured frames are counted
// (LP_NUM_THREADS=0 keeps llvmpipe's rasterising on the measuring thread).
#include <benchmark/benchmark.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define NS_COUNT_START() CALLGRIND_START_INSTRUMENTATION
#define NS_COUNT_STOP() CALLGRIND_STOP_INSTRUMENTATION
#else
#define NS_COUNT_START() ((void)0)
#define NS_COUNT_STOP() ((void)0)
#endif

#include "backend/desktop/BenchCamera.h"
#include "backend/desktop/DesktopWindow.h"
#include "backend/desktop/FrameBuilder.h"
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

int kW = 1280, kH = 720;

// The level's walk: the same frames in every run and every configuration.
constexpr int kWalkFrames = 120;
constexpr uint64_t kWalkSeed = 7;
// NOSIGNAL_BENCH_FRAMES=N draws N frames of the level spread evenly over the walk (a few are
// enough under callgrind).
int LevelFrames() {
  const char* s = std::getenv("NOSIGNAL_BENCH_FRAMES");
  const int n = s ? std::atoi(s) : 0;
  return n > 0 ? n : 2 * kWalkFrames;
}

double gEmptyMs = 0;  // the empty frame of this run, for the x_empty counters
float gScale = 0;     // QualitySettings::renderScale for every configuration

void ReadSize() {
  if (const char* s = std::getenv("NOSIGNAL_BENCH_SIZE")) {
    int w = 0, h = 0;
    if (std::sscanf(s, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64) kW = w, kH = h;
  }
  if (const char* s = std::getenv("NOSIGNAL_BENCH_SCALE")) gScale = float(std::atof(s));
}

void Report(benchmark::State& state, double ms) {
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  if (gEmptyMs > 0) state.counters["x_empty"] = ms / gEmptyMs;
}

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
    ReadSize();
    WindowSettings s;
    s.width = kW;
    s.height = kH;
    if (!window.Open(s, true, "nosignal bench") || !renderer.Init()) return;
    glfwSwapInterval(0);
    // Under a bare X server the window may never hold the focus: the level would pause itself
    // and the walk would measure the pause panel.
    glfwSetWindowFocusCallback(window.handle(), nullptr);
    if (auto f = TrueTypeFont::LoadDefault()) Font::SetDefault(std::move(f));
    Screen::width = kW;
    Screen::height = kH;
    QualitySettings::renderScale = gScale;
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
      FrameBuilder::Build(f);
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

// Runs `frame` for every iteration and reports frames per second against the empty frame.
template <class F>
double Measure(benchmark::State& state, F&& frame) {
  glFinish();
  const auto start = std::chrono::steady_clock::now();
  NS_COUNT_START();
  for (auto _ : state) frame();
  NS_COUNT_STOP();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      double(std::max<int64_t>(state.iterations(), 1));
  Report(state, ms);
  return ms;
}

// Clear and present at the run's size: every other figure is read against this one.
void BM_EmptyFrame(benchmark::State& state) {
  Bench& b = Get();
  if (!b.ok) {
    state.SkipWithError("no display for a GL window");
    return;
  }
  for (int i = 0; i < 20; ++i) b.Frame(true);
  gEmptyMs = 0;
  gEmptyMs = Measure(state, [&] { b.Frame(true); });
  state.counters["width"] = kW;
  state.counters["height"] = kH;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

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
  if (const char* dir = std::getenv("NOSIGNAL_BENCH_SHOTS"); dir && !empty) {
    FrameList f;
    FrameBuilder::Build(f);
    b.renderer.Render(f, f.ui, 0, kW, kH);
    WritePng(std::string(dir) + "/effects-" + std::to_string(state.range(0)) + ".png", kW, kH,
             GlRenderer::ReadPixels(0, kW, kH));
  }
  Measure(state, [&] { b.Frame(empty); });
  state.counters["drawCalls"] = b.renderer.stats().drawCalls;
  state.counters["passes"] = b.renderer.stats().imagePasses;
}

// The game's own level (scene 1) once the fade from black is over, the camera on a fixed walk
// through it (the same kWalkFrames pictures in every configuration and every run).
struct LevelWalk {
  BenchCameraPath path;
  bool loaded = false;
  void Load() {
    if (loaded) return;
    loaded = true;
    Engine::Reset();
    content::RegisterScenes();
    SceneManager::LoadScene(1);
    SceneManager::ProcessPendingLoad();
    for (int i = 0; i < 60 * 7; ++i) Engine::Frame(1.0 / 60);
    path.Build(kWalkSeed);
  }
  // Draws walk frame `i`. With `everyPass` the dust that follows the player hangs in front of
  // the camera, as it does for a player walking.
  void Frame(Bench& b, int i, bool everyPass) {
    glfwPollEvents();
    FrameList f;
    {
      Vector3 p;
      Quaternion q;
      const int step = std::max(1, kWalkFrames / LevelFrames());
      path.PoseAt(double((i * step) % kWalkFrames) / 60.0, p, q);
      ScopedCameraPose pose(Camera::main(), p, q);
      if (everyPass)
        if (GameObject* dust = GameObject::Find("DustFX"))
          dust->transform().SetPosition(p + q * Vector3(0, -0.35f, 1.4f));
      FrameBuilder::Build(f);
    }
    f.time = double(i) / 60.0;
    b.renderer.Render(f, f.ui, 0, kW, kH);
    glfwSwapBuffers(b.window.handle());
    glFinish();
  }
};
LevelWalk& Walk() {
  static LevelWalk w;
  return w;
}

// range(0): 1 VHS and FXAA on, 2 the low quality level, 4 a glitch, 8 the vignette, 16 every
// lever outlined and the dust in view (with 1: every pass of the game at once).
void BM_RenderLevel(benchmark::State& state) {
  Bench& b = Get();
  if (!b.ok) {
    state.SkipWithError("no display for a GL window");
    return;
  }
  LevelWalk& walk = Walk();
  walk.Load();
  const bool effects = state.range(0) & 1;
  VHSEffect::enabledGlobal = effects;
  FXAA::enabledGlobal = effects;
  QualitySettings::SetQualityLevel(state.range(0) & 2 ? 0 : 1);
  QualitySettings::renderScale = gScale;
  // The tape look's heaviest moments: a glitch's jump, the almond-water vignette.
  const bool glitch = state.range(0) & 4, vignette = state.range(0) & 8;
  const bool everyPass = state.range(0) & 16;
  VHSEffect::saturation = glitch ? 0.2f : 0.75f;
  VHSEffect::noiseAmount = glitch ? 0.2f : 0.05f;
  VHSEffect::distortionAmount = glitch ? 0.4f : 0.f;
  if (AWVignette::Instance) AWVignette::Instance->SetAlpha(vignette ? 0.6f : 0.f);
  for (GameObject* lever : GameObject::FindGameObjectsWithTag("Lever"))
    if (auto* o = lever->GetComponent<Outline>()) o->SetEnabled(everyPass);
  for (int i = 0; i < 5; ++i) walk.Frame(b, i, everyPass);
  if (const char* dir = std::getenv("NOSIGNAL_BENCH_SHOTS")) {
    walk.Frame(b, kWalkFrames / 2, everyPass);
    WritePng(std::string(dir) + "/level-" + std::to_string(state.range(0)) + ".png", kW, kH,
             GlRenderer::ReadPixels(0, kW, kH));
  }
  int i = 0, calls = 0, passes = 0, particles = 0, outlines = 0;
  Measure(state, [&] {
    walk.Frame(b, i++, everyPass);
    const GlRenderer::Stats& s = b.renderer.stats();
    calls += s.drawCalls;
    passes += s.imagePasses;
    particles += s.particleDraws;
    outlines += s.outlines;
  });
  const double n = std::max(i, 1);
  state.counters["drawCalls"] = calls / n;
  state.counters["passes"] = passes / n;
  state.counters["particles"] = particles / n;
  state.counters["outlines"] = outlines / n;
  state.counters["scale"] = b.renderer.stats().renderScale;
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
  auto frame = [&] {
    f.time += 1.0 / 60;
    b.renderer.Render(f, nullptr, 0, kW, kH);
    glfwSwapBuffers(b.window.handle());
    glFinish();
  };
  for (int i = 0; i < 3; ++i) frame();  // the variant's shader
  Measure(state, frame);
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
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// A whole number of walks (unless told otherwise), so that every run averages the same pictures.
BENCHMARK(BM_RenderLevel)
    ->ArgName("effects_lowq_glitch_vignette_all")
    ->Arg(0)
    ->Arg(1)
    ->Arg(17)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Arg(9)
    ->Arg(13)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(LevelFrames());

}  // namespace
