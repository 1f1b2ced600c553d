/*
 * Passes a finger's press, drag and release on to the assigned stick, and does nothing while none
 * is assigned.
 */
#include "game/player/JoystickStickyArea.h"

#include "game/player/JoystickLeft.h"

namespace ns {

void JoystickStickyArea::OnPointerDown(const PointerEventData& data) {
  if (!joystick) return;
  joystick->OnStickyPointerDown(data);
  // The press counts as a move too.
  joystick->Move(data);
}

void JoystickStickyArea::OnDrag(const PointerEventData& data) {
  if (joystick) joystick->Move(data);
}

void JoystickStickyArea::OnPointerUp(const PointerEventData& data) {
  if (joystick) joystick->OnStickyPointerUp(data);
}

}  // namespace ns
