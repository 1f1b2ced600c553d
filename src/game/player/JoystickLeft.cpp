/*
 * Turns touches into a movement deflection held in the static positionX and positionY. Press and
 * drag both go through Move, which limits the knob to a circle around the background's centre;
 * release zeroes everything. In sticky mode the stick is hidden until a press and appears under
 * the finger.
 */
#include "game/player/JoystickLeft.h"

#include <cmath>

#include "engine/input/Input.h"
#include "game/player/TouchRect.h"

namespace ns {

void JoystickLeft::Awake() { RegisterLastWins(this); }
void JoystickLeft::OnDestroy() { Unregister(this); }
void JoystickLeft::Start() { Init(); }

void JoystickLeft::Init() {
  // Integer pixels, worked out once at start: 1920 + 1080 at 4 percent gives 120.
  stickMovement = (Screen::width + Screen::height) * stickMovementThreshold / 100;
  if (stick) stickRectTransform = stick->GetComponent<RectTransform>();
  if (sticky) {
    if (backgroundImage) backgroundImage->SetActive(false);
    if (stick) stick->SetActive(false);
    if (leftAreaForStickyJoystick) leftAreaForStickyJoystick->SetActive(true);
  } else {
    if (backgroundImage) backgroundImage->SetActive(true);
    if (stick) stick->SetActive(true);
    if (leftAreaForStickyJoystick) leftAreaForStickyJoystick->SetActive(false);
  }
}

void JoystickLeft::OnStickyPointerDown(const PointerEventData& data) {
  if (backgroundImage) backgroundImage->SetActive(true);
  if (stick) stick->SetActive(true);
  TouchRect::SetScreenCenter(backgroundImage, data.position);
}

void JoystickLeft::Move(const PointerEventData& data) {
  // The radius is zero until Init has run, and it is divided by below.
  if (stickMovement <= 0) return;
  Vector2 base = TouchRect::ScreenCenter(backgroundImage);
  Vector2 offset = data.position - base;
  float len = std::sqrt(offset.x * offset.x + offset.y * offset.y);
  float radius = static_cast<float>(stickMovement);
  // Shortens the offset but keeps its direction. With radius 120, an offset of (160, 120) is 200
  // long, becomes (96, 72) and gives a deflection of (0.8, 0.6).
  if (len > radius) offset *= radius / len;
  positionX = offset.x / radius;
  positionY = offset.y / radius;
  TouchRect::SetLocalOffset(stickRectTransform, offset);
  if (moveJoystickBaseOnDrag) {
    Vector2 knob = base + offset;
    // Moves the base only by what the finger has gone beyond the radius: at 200 pixels out with
    // radius 120 it shifts by 80.
    TouchRect::SetScreenCenter(backgroundImage, base + (data.position - knob));
  }
}

void JoystickLeft::OnStickyPointerUp(const PointerEventData&) {
  ReturnToNormalPosition();
  if (backgroundImage) backgroundImage->SetActive(false);
  if (stick) stick->SetActive(false);
}

void JoystickLeft::ReturnToNormalPosition() {
  if (stickRectTransform) stickRectTransform->anchoredPosition = Vector2(0);
  positionX = 0;
  positionY = 0;
}

void JoystickLeft::OnPointerDown(const PointerEventData& data) {
  // The base must reach the finger before Move measures from it, so a sticky press starts with no
  // deflection.
  if (sticky) OnStickyPointerDown(data);
  Move(data);
}

void JoystickLeft::OnDrag(const PointerEventData& data) { Move(data); }

void JoystickLeft::OnPointerUp(const PointerEventData& data) {
  if (sticky)
    OnStickyPointerUp(data);
  else
    ReturnToNormalPosition();
}

}  // namespace ns
