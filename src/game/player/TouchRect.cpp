/*
 * Moves widget positions between the canvas's reference pixels and screen pixels. Offsets are
 * multiplied by the height ratio when read and divided by it when written, so a written offset
 * reads back as the same screen distance.
 */
#include "game/player/TouchRect.h"

#include "engine/input/Input.h"

namespace ns {

float TouchRect::Scale() {
  // A height of 0 would give a scale of 0, by which SetLocalOffset would then divide; 1 stands in
  // for it.
  float s = static_cast<float>(Screen::height) / Canvas::kReferenceHeight;
  return s > 0 ? s : 1.f;
}

Vector2 TouchRect::ScreenCenter(GameObject* obj) {
  const RectTransform* rt = obj ? obj->GetComponent<RectTransform>() : nullptr;
  if (!rt) return Vector2(0);
  return rt->ScreenPivot();
}

void TouchRect::SetScreenCenter(GameObject* obj, Vector2 screenPoint) {
  RectTransform* rt = obj ? obj->GetComponent<RectTransform>() : nullptr;
  if (!rt) return;
  rt->SetScreenPivot(screenPoint);
}

Vector2 TouchRect::LocalOffset(const RectTransform* rt) {
  return rt ? rt->anchoredPosition * Scale() : Vector2(0);
}

void TouchRect::SetLocalOffset(RectTransform* rt, Vector2 screenOffset) {
  if (rt) rt->anchoredPosition = screenOffset / Scale();
}

}  // namespace ns
