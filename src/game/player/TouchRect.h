#pragma once
#include "engine/ui/UI.h"

namespace ns {

// Screen-pixel placement of the touch controls' widgets. Widgets are laid out in reference
// pixels of the canvas; the joysticks reason in screen pixels of the pointer.
class TouchRect {
 public:
  static float Scale();  // screen pixels per reference pixel
  // The object's pivot (its centre by default) on screen; (0, 0) without a rectangle.
  static Vector2 ScreenCenter(GameObject* obj);
  static void SetScreenCenter(GameObject* obj, Vector2 screenPoint);
  // A knob's offset from its base, in screen pixels.
  static Vector2 LocalOffset(const RectTransform* rt);
  static void SetLocalOffset(RectTransform* rt, Vector2 screenOffset);
};

}  // namespace ns
