#pragma once
#include <GLFW/glfw3.h>

#include <functional>
#include <memory>

#include "backend/desktop/GlfwInput.h"
#include "backend/desktop/WindowSettings.h"

namespace ns {

// The GLFW window with its GL ES 3.0 context: resizing, F11 / Alt+Enter fullscreen, focus
// reports and the input callbacks.
class DesktopWindow {
 public:
  DesktopWindow();
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False (with a log line) when there is no display or no GL ES 3 context here. A hidden
  // window still renders (tests).
  bool Open(const WindowSettings& settings, bool visible, const char* title = "nosignal");
  void Close();
  bool isOpen() const { return window_ != nullptr; }
  GLFWwindow* handle() const { return window_; }
  GlfwInput* input() { return input_.get(); }

  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  // The size of the window when not full screen (kept for later while full screen).
  void SetWindowedSize(int width, int height);
  // Windowed size and fullscreen flag as they should be kept.
  WindowSettings settings() const;
  void FramebufferSize(int& w, int& h) const;
  bool shouldClose() const;

  // Called when a size or fullscreen change should be saved.
  std::function<void()> onSettingsChanged;

 private:
  static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void OnChar(GLFWwindow* w, unsigned int c);
  static void OnCursor(GLFWwindow* w, double x, double y);
  static void OnButton(GLFWwindow* w, int button, int action, int mods);
  static void OnScroll(GLFWwindow* w, double dx, double dy);
  static void OnFocus(GLFWwindow* w, int focused);
  static void OnSize(GLFWwindow* w, int width, int height);

  GLFWwindow* window_ = nullptr;
  std::unique_ptr<GlfwInput> input_;
  bool fullscreen_ = false;
  int windowedX_ = 100, windowedY_ = 100, windowedW_ = 1280, windowedH_ = 720;
  static bool glfwReady_;
};

}  // namespace ns
