#pragma once
#include <GLFW/glfw3.h>

#include <bitset>
#include <string>

#include "engine/input/Input.h"

namespace ns {

// Keyboard, mouse and the first gamepad of a GLFW window as the engine's input source. The
// window's callbacks feed it; Poll hands over one frame and starts the next.
class GlfwInput : public InputSource {
 public:
  static constexpr float kStickDeadZone = 0.15f;

  explicit GlfwInput(GLFWwindow* window) : window_(window) {}
  void Poll(InputFrame& frame) override;

  void OnKey(int glfwKey, int action);
  void OnChar(unsigned int codepoint);
  void OnCursor(double x, double y);
  void OnButton(int button, int action);
  void OnScroll(double dx, double dy);
  // Lost focus: nothing stays held.
  void ReleaseAll();
  // Applies Cursor::lockState and Cursor::visible to the window.
  void UpdateCursorMode();

  static KeyCode MapKey(int glfwKey);

 private:
  GLFWwindow* window_;
  KeySet keys_;
  // Presses and releases since the last Poll, so a tap shorter than a frame is not lost.
  KeySet keysDown_, keysUp_;
  std::array<bool, 3> buttons_{false, false, false};
  std::array<bool, 3> buttonsDown_{false, false, false}, buttonsUp_{false, false, false};
  Vector2 delta_{0}, scroll_{0};
  double lastX_ = 0, lastY_ = 0;
  bool haveLast_ = false;
  int cursorMode_ = -1;
  std::string text_;
};

}  // namespace ns
