#include "backend/desktop/DesktopBackend.h"
#include "backend/desktop/FrameBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "backend/desktop/GamepadMappings.h"
#include "backend/desktop/PngWriter.h"
#include "backend/desktop/RenderBench.h"
#include "backend/desktop/TrueTypeFont.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/DisplaySettings.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/LaunchOptions.h"

namespace ns {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The frame rate each scene ran at, logged as the scene ends, so the frame cap can be checked.
class SceneRate {
 public:
  void Frame(int target) {
    const auto now = Clock::now();
    const int scene = SceneManager::activeSceneIndex();
    if (scene != scene_) {
      // The frame that loaded the scene is not one of its frames.
      Report();
      scene_ = scene;
      start_ = last_ = now;
      frames_ = 0;
      return;
    }
    ++frames_;
    last_ = now;
    target_ = target;
  }
  void Report() const {
    const double s = Seconds(start_, last_);
    if (scene_ < 0 || frames_ < 2 || s <= 0) return;
    char line[160];
    std::snprintf(line, sizeof line,
                  "Frame rate: scene %d ran %ld frames in %.2f s, %.1f fps (target %d)", scene_,
                  frames_, s, double(frames_) / s, target_);
    Log::Info(line);
  }

 private:
  int scene_ = -1;
  long frames_ = 0;
  int target_ = 0;
  Clock::time_point start_, last_;
};

}  // namespace

DesktopBackend::DesktopBackend() = default;

DesktopBackend::~DesktopBackend() {
  if (renderHook_) Engine::RemoveHook(renderHook_);
  if (loadHook_) Engine::RemoveHook(loadHook_);
  if (Input::source() == window_.input()) Input::SetSource(nullptr);
  if (window_.isOpen()) {
    glfwMakeContextCurrent(window_.handle());
    renderer_.Shutdown();
  }
  window_.Close();
}

bool DesktopBackend::Init() {
#if defined(__GLIBC__)
  // One heap for every thread, before the driver starts its rasteriser threads. Each thread had
  // an arena of its own, and what the content workers freed between the pictures and sounds
  // they keep stayed resident there: about 5 MB of a 1080p level. No thread allocates much in
  // the frame loop, so sharing the one costs no frame time.
  mallopt(M_ARENA_MAX, 1);
#endif
  const LaunchOptions& o = LaunchOptions::Get();
  WindowSettings s = WindowSettings::Load(KeyValueStore::Current());
  if (o.width > 0 && o.height > 0) {
    s.width = o.width;
    s.height = o.height;
    s.fullscreen = false;
  }
  if (!window_.Open(s, true)) return false;
  window_.onSettingsChanged = [this] {
    settingsDirty_ = true;
    settingsChangedAt_ = Time::realtimeSinceStartup;
  };
  if (!renderer_.Init()) {
    window_.Close();
    return false;
  }
  auto glText = [](GLenum what) {
    const GLubyte* s = glGetString(what);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  Log::Info("Renderer: " + glText(GL_RENDERER) + ", " + glText(GL_VERSION));
  if (auto font = TrueTypeFont::LoadDefault()) Font::SetDefault(std::move(font));
  GamepadMappings::Load();

  if (!o.audioOut.empty()) {
    recorder_ = CreateAudioRecorder(o.audioOut);
    if (!recorder_) {
      window_.Close();
      return false;
    }
  } else {
    auto mixer = std::make_unique<OpenALMixer>();
    mixer->Open();
    mixer_ = mixer.get();
    AudioMixer::SetCurrent(std::move(mixer));
  }

  Input::SetSource(window_.input());
  int w = 0, h = 0;
  window_.FramebufferSize(w, h);
  Screen::width = std::max(w, 1);
  Screen::height = std::max(h, 1);
  Screen::fullScreen = window_.fullscreen();
  renderHook_ = Engine::AddHook(Engine::Phase::Render, [this] { RenderFrame(); });
  loadHook_ = Engine::AddHook(Engine::Phase::EndOfFrame, [this] {
    if (SceneManager::loadPending()) loadBegan_ = std::chrono::steady_clock::now();
  });
  return true;
}

void DesktopBackend::RenderFrame() {
  if (!window_.isOpen()) return;
  int w = 0, h = 0;
  window_.FramebufferSize(w, h);
  if (w <= 0 || h <= 0) return;  // minimised
  FrameBuilder::Build(frame_, bench_);
  renderer_.Render(frame_, frame_.ui, 0, w, h);
  if (const int scene = SceneManager::activeSceneIndex(); scene != shownScene_) {
    shownScene_ = scene;
    if (loadBegan_ != std::chrono::steady_clock::time_point{}) {
      glFinish();
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadBegan_)
              .count();
      char line[160];
      std::snprintf(line, sizeof line, "Renderer: scene %d drawn %.0f ms after its load began",
                    scene, ms);
      Log::Info(line);
    }
  }
  // What the next scene draws, a little each frame: a few milliseconds do not show as a stutter.
  renderer_.Warm(frame_, frame_.ui, w, h, 3.0);
}

std::vector<uint8_t> DesktopBackend::ReadFrame(int& width, int& height) {
  window_.FramebufferSize(width, height);
  return GlRenderer::ReadPixels(0, width, height);
}

void DesktopBackend::ApplyDisplayRequests() {
  if (auto full = DisplaySettings::fullscreenRequest) {
    DisplaySettings::fullscreenRequest.reset();
    window_.SetFullscreen(*full);
  }
  if (auto size = DisplaySettings::windowSizeRequest) {
    DisplaySettings::windowSizeRequest.reset();
    window_.SetWindowedSize(size->width, size->height);
  }
  const WindowSettings s = window_.settings();
  DisplaySettings::hasWindow = true;
  DisplaySettings::windowedSize = {s.width, s.height};
}

void DesktopBackend::SaveSettingsIfDue(bool force) {
  if (!settingsDirty_) return;
  // A drag-resize sends many sizes; keep the one it ends on.
  if (!force && Time::realtimeSinceStartup - settingsChangedAt_ < 1.0) return;
  settingsDirty_ = false;
  if (!window_.settings().Save(KeyValueStore::Current()))
    Log::Warning("Window settings could not be saved");
}

int DesktopBackend::Run() {
  if (!window_.isOpen()) return 1;
  const LaunchOptions& o = LaunchOptions::Get();
  if (o.benchRender) return RunBench(*o.benchRender);

  std::vector<LaunchOptions::Shot> shots = o.screenshots;
  std::stable_sort(shots.begin(), shots.end(),
                   [](const auto& a, const auto& b) { return a.at < b.at; });
  size_t nextShot = 0;
  fixedClock_ = !shots.empty();
  InputSession::SetRecordFrameLengths(!fixedClock_);

  auto last = Clock::now();
  auto due = last;
  int swapInterval = -1;
  SceneRate rate;
  bool done = false;
  while (!done && !RunLimitReached()) {
    // Scenes set their target as they start, and the player may cap it or turn vsync off, so
    // both are read afresh every frame.
    const int target =
        fixedClock_ ? 0 : DisplaySettings::FrameRateLimit(Application::targetFrameRate());
    const int interval = fixedClock_ || !DisplaySettings::vsync ? 0 : 1;
    if (interval != swapInterval) glfwSwapInterval(swapInterval = interval);
    ApplyDisplayRequests();

    glfwPollEvents();
    if (window_.shouldClose()) {
      Application::Quit();
      break;
    }
    window_.input()->UpdateCursorMode();
    int w = 0, h = 0;
    window_.FramebufferSize(w, h);
    if (w > 0 && h > 0) {
      Screen::width = w;
      Screen::height = h;
    }
    Screen::fullScreen = window_.fullscreen();

    const auto now = Clock::now();
    const double dt = InputSession::FrameSeconds(fixedClock_ ? 1.0 / 60.0 : Seconds(last, now));
    last = now;
    Engine::Frame(dt);
    if (recorder_) recorder_->Advance(dt);
    rate.Frame(target);
    // F11 arrives through the input layer, so an input script can switch full screen too.
    if (Input::GetKeyDown(KeyCode::F11)) window_.ToggleFullscreen();

    for (auto& shot : shots) {
      const double clock = shot.unscaled ? Time::unscaledTimeAsDouble : Time::timeAsDouble;
      if (shot.file.empty() || clock + 1e-6 < shot.at) continue;
      int sw = 0, sh = 0;
      auto pixels = ReadFrame(sw, sh);
      WritePng(shot.file, sw, sh, pixels);
      shot.file.clear();
      if (++nextShot == shots.size()) done = true;
    }
    glfwSwapBuffers(window_.handle());
    SaveSettingsIfDue(false);

    if (target > 0) {
      // Frames are due on a fixed beat, so oversleeping one frame is made up in the next and the
      // rate holds at the target; a frame that ran long starts a new beat.
      const auto period =
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
      due += period;
      const auto after = Clock::now();
      if (due + period < after)
        due = after;
      else
        std::this_thread::sleep_until(due);
    } else {
      due = Clock::now();
    }
  }
  rate.Report();
  SaveSettingsIfDue(true);
  return Engine::exitCode();
}

int DesktopBackend::RunBench(double seconds) {
  glfwSwapInterval(0);
  RenderBench bench(seconds, Random::seed());
  bench_ = &bench;
  auto last = Clock::now();
  while (bench.step() != RenderBench::Step::Done && !window_.shouldClose() &&
         !Engine::quitRequested()) {
    glfwPollEvents();
    int w = 0, h = 0;
    window_.FramebufferSize(w, h);
    if (w > 0 && h > 0) {
      Screen::width = w;
      Screen::height = h;
    }
    const bool empty = bench.step() == RenderBench::Step::Empty;
    if (empty)
      renderer_.RenderEmpty(0, w, h);
    else
      Engine::Frame(RenderBench::kStep);
    glfwSwapBuffers(window_.handle());
    const auto now = Clock::now();
    bench.FrameDone(Seconds(last, now), renderer_.stats());
    last = now;
  }
  bench_ = nullptr;
  int w = 0, h = 0;
  window_.FramebufferSize(w, h);
  const std::string line = bench.Report(w, h);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  Log::Info(line);
  return 0;
}

std::unique_ptr<Backend> CreateDesktopBackend(bool wholeRun) {
  auto backend = std::make_unique<DesktopBackend>();
  backend->renderer().FreePixelsAfterUpload(wholeRun);
  return backend;
}

}  // namespace ns
