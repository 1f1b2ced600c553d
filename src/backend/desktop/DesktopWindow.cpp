/*
 * Owns one GLFW window with its GL ES 3.0 context and hands its events on. Open stores this object
 * as the window's user pointer before it installs the static callbacks, which use that pointer to
 * reach the input object. The windowed position and size are held apart from the fullscreen flag,
 * so both leaving full screen and saving the settings work from the windowed values.
 */
#include "backend/desktop/DesktopWindow.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

namespace ns {

// Shared by all windows, and set only once glfwInit has succeeded, so a failed start is tried
// again by the next Open.
bool DesktopWindow::glfwReady_ = false;

namespace {
void OnGlfwError(int code, const char* text) {
  Log::Warning("GLFW error " + std::to_string(code) + ": " + (text ? text : ""));
}
DesktopWindow* Self(GLFWwindow* w) {
  return static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
}
}  // namespace

DesktopWindow::DesktopWindow() = default;
DesktopWindow::~DesktopWindow() { Close(); }

bool DesktopWindow::Open(const WindowSettings& s, bool visible, const char* title) {
  Close();
  // GLFW allows this before glfwInit, so the reason for a failed start reaches the log too.
  glfwSetErrorCallback(OnGlfwError);
  if (!glfwReady_) {
    if (!glfwInit()) {
      Log::Error("Window: no display to open a window on");
      return false;
    }
    glfwReady_ = true;
  }
  // Hints outlast the window they were set for; the reset keeps an EGL fallback from an earlier
  // Open out of the first attempt here.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  // No depth or stencil: the scene is drawn off-screen with its own, and a window-sized
  // buffer the image passes never use is several megabytes on a software rasteriser.
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
  windowedW_ = s.width;
  windowedH_ = s.height;
  window_ = glfwCreateWindow(s.width, s.height, title, nullptr, nullptr);
  if (!window_) {
    // Some drivers give ES contexts only through EGL.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    // The other hints still hold, so the second attempt differs only in how the context is
    // created.
    window_ = glfwCreateWindow(s.width, s.height, title, nullptr, nullptr);
  }
  if (!window_) {
    Log::Error("Window: no OpenGL ES 3.0 context could be created");
    return false;
  }
  glfwMakeContextCurrent(window_);
  glfwSetWindowUserPointer(window_, this);
  input_ = std::make_unique<GlfwInput>(window_);
  glfwSetKeyCallback(window_, OnKey);
  glfwSetCharCallback(window_, OnChar);
  glfwSetCursorPosCallback(window_, OnCursor);
  glfwSetMouseButtonCallback(window_, OnButton);
  glfwSetScrollCallback(window_, OnScroll);
  glfwSetWindowFocusCallback(window_, OnFocus);
  glfwSetWindowSizeCallback(window_, OnSize);
  glfwSetWindowSizeLimits(window_, WindowSettings::kMinSize, WindowSettings::kMinSize,
                          GLFW_DONT_CARE, GLFW_DONT_CARE);
  glfwGetWindowPos(window_, &windowedX_, &windowedY_);
  // The window starts out windowed, so SetFullscreen has a real position and size to record. The
  // backend sets onSettingsChanged after Open, so this switch does not count there as a change to
  // save.
  if (s.fullscreen) SetFullscreen(true);
  return true;
}

void DesktopWindow::Close() {
  if (!window_) return;
  // The input object was made with this window, so it goes first, while the handle is still valid.
  input_.reset();
  glfwDestroyWindow(window_);
  window_ = nullptr;
  // GLFW stays initialised until the process ends: terminating it unloads the GL driver, and a
  // later window (tests open many) would load it all again.
}

void DesktopWindow::SetFullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  if (on) {
    GLFWmonitor* mon = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = mon ? glfwGetVideoMode(mon) : nullptr;
    if (!mode) {
      Log::Warning("Window: no monitor to go fullscreen on");
      return;
    }
    // Read before the switch, since afterwards GLFW would report the monitor's geometry.
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedW_, &windowedH_);
    // Set before the switch because OnSize may run inside that call; it would otherwise keep the
    // monitor's size, say 1920 by 1080, as the windowed one.
    fullscreen_ = true;
    glfwSetWindowMonitor(window_, mon, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    // Cleared first, so OnSize accepts the restored size. GLFW ignores the refresh rate without a
    // monitor, hence the 0.
    fullscreen_ = false;
    glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_, 0);
  }
  Screen::fullScreen = fullscreen_;
  if (onSettingsChanged) onSettingsChanged();
}

void DesktopWindow::SetWindowedSize(int width, int height) {
  if (!window_) return;
  windowedW_ = std::clamp(width, WindowSettings::kMinSize, WindowSettings::kMaxSize);
  windowedH_ = std::clamp(height, WindowSettings::kMinSize, WindowSettings::kMaxSize);
  // In full screen the size is only remembered; SetFullscreen(false) applies it later.
  if (!fullscreen_) glfwSetWindowSize(window_, windowedW_, windowedH_);
  if (onSettingsChanged) onSettingsChanged();
}

WindowSettings DesktopWindow::settings() const {
  WindowSettings s;
  s.width = windowedW_;
  s.height = windowedH_;
  s.fullscreen = fullscreen_;
  return s;
}

void DesktopWindow::FramebufferSize(int& w, int& h) const {
  // Both stay 0 without a window, the same answer as for a minimised one, and the backend's
  // RenderFrame skips drawing on it.
  w = h = 0;
  if (window_) glfwGetFramebufferSize(window_, &w, &h);
}

bool DesktopWindow::shouldClose() const { return !window_ || glfwWindowShouldClose(window_); }

void DesktopWindow::OnKey(GLFWwindow* w, int key, int, int action, int mods) {
  DesktopWindow* self = Self(w);
  if (!self) return;
  // F11 goes through the input layer (the backend acts on it); Alt+Enter never reaches the game,
  // whose panels confirm with Enter.
  if (action == GLFW_PRESS && key == GLFW_KEY_ENTER && (mods & GLFW_MOD_ALT)) {
    self->ToggleFullscreen();
    return;
  }
  if (self->input_) self->input_->OnKey(key, action);
}
void DesktopWindow::OnChar(GLFWwindow* w, unsigned int c) {
  if (auto* self = Self(w); self && self->input_) self->input_->OnChar(c);
}
void DesktopWindow::OnCursor(GLFWwindow* w, double x, double y) {
  if (auto* self = Self(w); self && self->input_) self->input_->OnCursor(x, y);
}
void DesktopWindow::OnButton(GLFWwindow* w, int button, int action, int) {
  if (auto* self = Self(w); self && self->input_) self->input_->OnButton(button, action);
}
void DesktopWindow::OnScroll(GLFWwindow* w, double dx, double dy) {
  if (auto* self = Self(w); self && self->input_) self->input_->OnScroll(dx, dy);
}
void DesktopWindow::OnFocus(GLFWwindow* w, int focused) {
  auto* self = Self(w);
  // Lets go of whatever the input layer holds, so nothing stays pressed while another window has
  // the keyboard.
  if (self && self->input_ && !focused) self->input_->ReleaseAll();
  Application::NotifyFocus(focused == GLFW_TRUE);
}
void DesktopWindow::OnSize(GLFWwindow* w, int width, int height) {
  auto* self = Self(w);
  if (!self || self->fullscreen_ || width <= 0 || height <= 0) return;  // minimised
  self->windowedW_ = width;
  self->windowedH_ = height;
  if (self->onSettingsChanged) self->onSettingsChanged();
}

}  // namespace ns
