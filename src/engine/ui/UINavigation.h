#pragma once
#include <functional>

#include "engine/core/Object.h"

namespace ns {

// Holds keyboard and gamepad focus inside it while it is the topmost enabled scope: a modal
// panel, the pause screen, an open dropdown's list.
class NavigationScope : public Component {
 public:
  // Where the focus goes when the scope opens under keys or a pad; null: the topmost control.
  GameObject* firstSelected = nullptr;
  // Escape or pad B inside the scope, when it has a "back" of its own (an open list closes).
  std::function<void()> onCancel;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  GameObject* previousFocus_ = nullptr;
};

// The interface without a pointer. Arrows, the d-pad or the left stick move the focus between
// the usable buttons, toggles, sliders and dropdowns (left and right change a focused slider or
// dropdown); Enter or pad A activates the focused control; Escape or pad B is "back", which
// panels take through CancelDown(). The focus is drawn as a frame while keys or a pad move it;
// the mouse hides the frame. Nothing happens while the cursor is locked (a level being played).
class UINavigation {
 public:
  static void Process();  // once per frame, after the pointers
  static GameObject* focused();
  static bool focusVisible();
  static void SetFocus(GameObject* go, bool visible = true);

  // Enter or pad A; Escape or pad B, in this frame.
  static bool SubmitDown();
  static bool CancelDown();
  // This frame's submit or cancel was used here (a focused control, closing a list), so panels
  // leave it alone.
  static bool SubmitTaken();
  static bool CancelTaken();

  // Something reads raw input (a control being bound): navigation and panels leave keys alone,
  // in the frame the capture ends too.
  static void SetCapture(bool on);
  static bool InputCaptured();

  static inline Color focusColor{0.95f, 0.85f, 0.35f, 1};
  static inline float focusWidth = 4;  // reference pixels

  // The frame around the focused control, in screen pixels (x, y bottom left, w, h), when shown.
  static bool FocusRect(Vector4& out);
  static void Reset();
};

}  // namespace ns
