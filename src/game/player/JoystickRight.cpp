/*
 * Turns finger travel into the static view angles rotX and rotY. A press puts the base under the
 * finger and stores that point as the start; each drag measures the travel from it, and
 * CalcRotation adds the change since the previous drag to the angles. Release clears the travel
 * but keeps the angles.
 */
#include "game/player/JoystickRight.h"

#include "engine/input/Input.h"
#include "game/core/GameSettings.h"
#include "game/player/TouchRect.h"

namespace ns {

void JoystickRight::Awake() { RegisterLastWins(this); }
void JoystickRight::OnDestroy() { Unregister(this); }
void JoystickRight::Start() { Init(); }

void JoystickRight::Init() {
  stickMovement = (Screen::width + Screen::height) * 4 / 100;
  if (stick) stickRectTransform = stick->GetComponent<RectTransform>();
}

void JoystickRight::OnStickyPointerDown(const PointerEventData& data) {
  TouchRect::SetScreenCenter(backgroundImage, data.position);
}

void JoystickRight::OnStartMoving(const PointerEventData&) {
  Vector2 base = TouchRect::ScreenCenter(backgroundImage);
  startX = base.x;
  startY = base.y;
}

void JoystickRight::Move(const PointerEventData& data) {
  if (stickMovement <= 0) return;
  float radius = static_cast<float>(stickMovement);
  // Measured from the fixed start, not from the base, which moves with the finger.
  positionX = (data.position.x - startX) / radius * sensitivity;
  positionY = (data.position.y - startY) / radius * sensitivity;
  CalcRotation();
  // The base follows the finger so the knob stays under it.
  Vector2 knob =
      TouchRect::ScreenCenter(backgroundImage) + TouchRect::LocalOffset(stickRectTransform);
  TouchRect::SetScreenCenter(backgroundImage,
                             TouchRect::ScreenCenter(backgroundImage) + (data.position - knob));
}

// Zero stands for no previous sample, so the first step of a drag and the release turn nothing and
// the view does not jump back. With radius 120 and sensitivity 1, going from 12 to 24 pixels moves
// positionX from 0.1 to 0.2 and adds 1 degree.
void JoystickRight::CalcRotation() {
  if (positionX != tempPositionX) {
    if (positionX != 0 && tempPositionX != 0) {
      rotX += (positionX - tempPositionX) * 10;
      if (rotX > 360) rotX -= 360;
      if (rotX < -360) rotX += 360;
    }
    tempPositionX = positionX;
  }
  if (positionY != tempPositionY) {
    if (positionY != 0 && tempPositionY != 0) {
      // Inversion flips the step, not the stored pitch, so changing the setting does not make the
      // view jump.
      rotY += (positionY - tempPositionY) * 10 * (GameSettings::current().invertLook ? -1.f : 1.f);
      rotY = Mathf::Clamp(rotY, rotationYMaxAngles.x, rotationYMaxAngles.y);
    }
    tempPositionY = positionY;
  }
}

void JoystickRight::OnStickyPointerUp(const PointerEventData&) {
  ReturnToNormalPosition();
  // Run after the zeroing so that the temp values become zero too and the next drag starts afresh.
  CalcRotation();
}

void JoystickRight::ReturnToNormalPosition() {
  if (stickRectTransform) stickRectTransform->anchoredPosition = Vector2(0);
  positionX = 0;
  positionY = 0;
}

void JoystickRight::OnPointerDown(const PointerEventData& data) {
  OnStickyPointerDown(data);
  // Reads the base's centre, so the base must already be under the finger.
  OnStartMoving(data);
}
void JoystickRight::OnBeginDrag(const PointerEventData& data) { OnStartMoving(data); }
void JoystickRight::OnDrag(const PointerEventData& data) { Move(data); }
void JoystickRight::OnPointerUp(const PointerEventData& data) { OnStickyPointerUp(data); }

}  // namespace ns
