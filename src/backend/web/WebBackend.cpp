#include "backend/web/WebBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "backend/desktop/FrameBuilder.h"
#include "backend/desktop/OpenALMixer.h"
#include "backend/desktop/TrueTypeFont.h"
#include "backend/web/WebHost.h"
#include "backend/web/WebSettingsStore.h"
#include "backend/web/WebStorageStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/ScratchKeyValueStore.h"
#include "engine/platform/SystemBrowser.h"

namespace ns {

namespace {

constexpr const char* kCanvas = "#canvas";
// A sharp picture on phones and laptops without drawing a 4K canvas: at most twice the page's
// pixels, and at most this many pixels in all.
constexpr double kMaxPixelRatio = 2.0;
constexpr double kMaxPixels = 2560.0 * 1440.0;

// clang-format off
// Touch screen with a coarse pointer, or a phone or tablet by its user agent.
EM_JS(int, JsIsMobileDevice, (), {
  var coarse = typeof matchMedia === "function" && matchMedia("(pointer: coarse)").matches;
  var touch = (navigator.maxTouchPoints || 0) > 0;
  var phones = new RegExp("Android|iPhone|iPad|iPod|Mobile|Silk|Opera Mini", "i");
  var ua = phones.test(navigator.userAgent || "");
  return (touch && coarse) || ua ? 1 : 0;
});

EM_JS(void, JsConsole, (int level, const char* text), {
  var t = UTF8ToString(text);
  if (level >= 2)
    console.error(t);
  else if (level === 1)
    console.warn(t);
  else
    console.info(t);
});

EM_JS(void, JsSetCursorVisible, (int visible), {
  var c = document.getElementById("canvas");
  if (c) c.style.cursor = visible ? "default" : "none";
});

EM_JS(void, JsRequestPointerLock, (), {
  var c = document.getElementById("canvas");
  if (!c || !c.requestPointerLock || document.pointerLockElement === c) return;
  try {
    var p = c.requestPointerLock();
    if (p && typeof p.catch === "function") p.catch(function(){});
  } catch (e) {
  }
});

EM_JS(void, JsExitPointerLock, (), {
  if (document.pointerLockElement && document.exitPointerLock) document.exitPointerLock();
});

EM_JS(int, JsIsFullscreen, (), { return document.fullscreenElement ? 1 : 0; });

// Stops or restarts the browser's audio output at once, whatever the game's own volume says.
EM_JS(void, JsAudioSuspend, (int suspend), {
  if (typeof AL === "undefined" || !AL.contexts) return;
  for (var id in AL.contexts) {
    var ctx = AL.contexts[id];
    if (!ctx || !ctx.audioCtx) continue;
    if (suspend)
      ctx.audioCtx.suspend();
    else
      ctx.audioCtx.resume();
  }
});

EM_JS(void, JsOpenLink, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener"); });
// clang-format on

double NowSeconds() { return emscripten_get_now() / 1000.0; }

bool PointerLocked() {
  EmscriptenPointerlockChangeEvent pl;
  return emscripten_get_pointerlock_status(&pl) == EMSCRIPTEN_RESULT_SUCCESS && pl.isActive;
}

}  // namespace

// Links open in a new tab, detached from the game's page.
bool OpenInSystemBrowser(const std::string& url) {
  JsOpenLink(url.c_str());
  return true;
}

// The loopback device that --audio-out needs is not in the browser's OpenAL.
std::unique_ptr<AudioRecorder> CreateAudioRecorder(const std::string&) {
  Log::Error("--audio-out is not available in the browser build");
  return nullptr;
}

std::unique_ptr<Backend> CreateDesktopBackend(bool) { return std::make_unique<WebBackend>(); }

WebBackend::WebBackend() = default;

WebBackend::~WebBackend() {
  if (!ended_) End();
}

bool WebBackend::Init() {
  const LaunchOptions& o = LaunchOptions::Get();
  // The browser's console is the log; stderr would show every line as a warning, and a log
  // file would only grow in memory.
  Log::SetStderr(false);
  Log::CloseFile();
  Log::AddSink([](LogLevel level, const std::string& text) {
    JsConsole(level == LogLevel::Error ? 2 : level == LogLevel::Warning ? 1 : 0, text.c_str());
  });
  if (!o.audioOut.empty()) {
    Log::Error("--audio-out is not available in the browser build");
    return false;
  }
  if (o.screenshots.size()) Log::Warning("--screenshot is ignored in the browser build");
  if (o.platform.empty()) Application::SetPlatform(RuntimePlatform::Browser);
  Application::SetMobileDevice(JsIsMobileDevice() != 0);
  auto store = std::make_unique<WebStorageStore>("nosignal:");
  auto settings = std::make_unique<WebSettingsStore>();
  InstallStores(std::move(store), std::move(settings), o.benchRender.has_value());
  HostPage::SetCurrent(&WebHost::Get());

  EmscriptenWebGLContextAttributes attr;
  emscripten_webgl_init_context_attributes(&attr);
  attr.majorVersion = 2;
  attr.minorVersion = 0;
  attr.alpha = EM_FALSE;
  attr.depth = EM_TRUE;
  attr.stencil = EM_TRUE;
  attr.antialias = EM_FALSE;
  attr.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  gl_ = emscripten_webgl_create_context(kCanvas, &attr);
  if (gl_ <= 0) {
    Log::Error("Window: this browser gives no WebGL 2 context");
    return false;
  }
  emscripten_webgl_make_context_current(gl_);
  if (!renderer_.Init()) return false;
  Log::Info(std::string("Renderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
            ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  if (auto font = TrueTypeFont::LoadDefault()) Font::SetDefault(std::move(font));

  auto mixer = std::make_unique<OpenALMixer>();
  mixer->Open();
  AudioMixer::SetCurrent(std::move(mixer));

  input_.Attach(kCanvas);
  Input::SetSource(&input_);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE,
                                            OnPointerLock);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
  Resize();
  renderHook_ = Engine::AddHook(Engine::Phase::Render, [this] { RenderFrame(); });
  if (o.benchRender) bench_ = std::make_unique<RenderBench>(*o.benchRender, Random::seed());
  return true;
}

int WebBackend::Run() {
  last_ = NowSeconds();
  // Frames come with the browser's animation frames; this call unwinds the stack and never
  // returns here.
  emscripten_set_main_loop_arg(&WebBackend::Tick, this, 0, 1);
  return 0;
}

void WebBackend::Tick(void* self) { static_cast<WebBackend*>(self)->Frame(); }

void WebBackend::Frame() {
  if (ended_) return;
  WebHost& host = WebHost::Get();
  host.Drain();
  const double now = NowSeconds();
  const double dt = InputSession::FrameSeconds(now - last_);
  last_ = now;
  Resize();
  ApplyFrameRateTarget();
  // Under an ad the game stands still until the page says the ad has ended.
  if (host.adShowing()) {
    UpdateGameplay();
    return;
  }
  UpdatePointer();
  if (bench_) {
    BenchFrame(now);
    UpdateGameplay();
    return;
  }
  Engine::Frame(dt);
  UpdateGameplay();
  if (RunLimitReached()) End();
}

void WebBackend::Resize() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  cssW = std::max(cssW, 1.0);
  cssH = std::max(cssH, 1.0);
  double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
  ratio = std::min(ratio, std::sqrt(kMaxPixels / (cssW * cssH)));
  const int w = std::max(1, int(std::lround(cssW * ratio)));
  const int h = std::max(1, int(std::lround(cssH * ratio)));
  if (w != width_ || h != height_) {
    emscripten_set_canvas_element_size(kCanvas, w, h);
    width_ = w;
    height_ = h;
  }
  input_.SetScale(float(w / cssW), h);
  Screen::width = w;
  Screen::height = h;
  Screen::dpi = float(96 * ratio);
  Screen::fullScreen = JsIsFullscreen() != 0;
}

void WebBackend::UpdatePointer() {
  // Touch screens look with a finger, and the bot needs no mouse: only a player's mouse is
  // captured.
  const int want = Cursor::lockState == CursorLockMode::Locked &&
                   !Application::isMobilePlatform() && !LaunchOptions::Get().autoplay;
  const bool locked = PointerLocked();
  if (want != wantLock_) {
    wantLock_ = want;
    // The page asks for a click when the browser will not lock the pointer without one.
    WebHost::Get().PointerLockWanted(want);
    if (want && !locked) JsRequestPointerLock();
    if (!want && locked) JsExitPointerLock();
  }
  const int visible = Cursor::visible && !want;
  if (visible != cursorVisible_) {
    cursorVisible_ = visible;
    JsSetCursorVisible(visible);
  }
}

void WebBackend::UpdateGameplay() {
  const bool active = !hidden_ && !WebHost::Get().adShowing() &&
                      SceneManager::activeSceneIndex() == 1 && Time::timeScale > 0 && !ended_;
  if (active == gameplay_) return;
  gameplay_ = active;
  WebHost::Get().GameplayChanged(active);
}

void WebBackend::ApplyFrameRateTarget() {
  // The browser paces frames to the display; a target below it skips animation frames.
  const int target = Application::targetFrameRate();
  if (target == fpsTarget_) return;
  fpsTarget_ = target;
  const int every = target > 0 && target < 50 ? std::max(1, int(std::lround(60.0 / target))) : 1;
  emscripten_set_main_loop_timing(EM_TIMING_RAF, every);
}

void WebBackend::RenderFrame() {
  if (width_ <= 0 || height_ <= 0) return;
  FrameBuilder::Build(frame_, bench_.get());
  renderer_.Render(frame_, frame_.ui, 0, width_, height_);
  renderer_.Warm(frame_, frame_.ui, width_, height_, 3.0);
}

void WebBackend::LoseFocus() {
  input_.ReleaseAll();
  // A level pauses, as it does when a desktop window loses focus.
  Application::NotifyFocus(false);
}

EM_BOOL WebBackend::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  auto* self = static_cast<WebBackend*>(user);
  self->hidden_ = e->hidden;
  // The browser stops animation frames in a hidden tab, so this cannot wait for the next one.
  JsAudioSuspend(e->hidden);
  if (e->hidden) self->LoseFocus();
  self->UpdateGameplay();
  return EM_FALSE;
}

EM_BOOL WebBackend::OnPointerLock(int, const EmscriptenPointerlockChangeEvent* e, void* user) {
  auto* self = static_cast<WebBackend*>(user);
  // The browser drops the lock on Escape without telling the page the key: treat it as the
  // player stepping away, which pauses a level and frees the cursor.
  if (!e->isActive && Cursor::lockState == CursorLockMode::Locked) self->LoseFocus();
  return EM_FALSE;
}

EM_BOOL WebBackend::OnBlur(int, const EmscriptenFocusEvent*, void* user) {
  static_cast<WebBackend*>(user)->LoseFocus();
  return EM_FALSE;
}

void WebBackend::BenchFrame(double now) {
  // An animation frame's length is the time from the last one: the browser caps both the scene
  // and the empty frames at the display's rate.
  if (benchLast_ > 0) bench_->FrameDone(now - benchLast_, renderer_.stats());
  benchLast_ = now;
  switch (bench_->step()) {
    case RenderBench::Step::Empty:
      renderer_.RenderEmpty(0, width_, height_);
      break;
    case RenderBench::Step::Done: {
      const std::string line =
          bench_->Report(width_, height_, "the browser caps both at the display's rate");
      std::printf("%s\n", line.c_str());
      Log::Info(line);
      End();
      break;
    }
    default:
      Engine::Frame(RenderBench::kStep);
      break;
  }
}

void WebBackend::End() {
  if (ended_) return;
  ended_ = true;
  emscripten_cancel_main_loop();
  const int rc = Engine::exitCode();
  UpdateGameplay();
  if (renderHook_) Engine::RemoveHook(renderHook_);
  renderHook_ = 0;
  // Tear the world down while the modules still exist, as the native run does at exit.
  Engine::Reset();
  if (Input::source() == &input_) Input::SetSource(nullptr);
  AudioMixer::SetCurrent(nullptr);
  JsExitPointerLock();
  JsSetCursorVisible(1);
  // Clear the picture: a quit game should not look frozen.
  renderer_.RenderEmpty(0, width_, height_);
  renderer_.Shutdown();
  KeyValueStore::Current().Flush();
  HostPage::SetCurrent(nullptr);
  WebHost::Get().GameEnded(rc);
}

}  // namespace ns
