#pragma once
#include "engine/ui/UI.h"

namespace ns {

class JoystickLeft;

// The touch area of a sticky movement stick: a finger that lands on it brings the stick up under
// itself, drags it, and puts it away when lifted. The stick itself is hidden until then, so it
// cannot take the press.
class JoystickStickyArea : public PointerHandler {
 public:
  JoystickLeft* joystick = nullptr;

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
};

}  // namespace ns
