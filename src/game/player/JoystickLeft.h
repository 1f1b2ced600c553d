#pragma once
#include "engine/ui/UI.h"

namespace ns {

// The on-screen movement stick. Deflection in positionX / positionY, each in [-1, 1].
class JoystickLeft : public PointerHandler, public SingleInstance<JoystickLeft> {
 public:
  GameObject* stick = nullptr;
  RectTransform* stickRectTransform = nullptr;  // taken from stick
  GameObject* backgroundImage = nullptr;
  GameObject* leftAreaForStickyJoystick = nullptr;
  int stickMovementThreshold = 4;  // percent of screen width + height
  int stickMovement = 0;           // knob travel radius, pixels
  bool sticky = false;
  bool moveJoystickBaseOnDrag = false;

  static inline float positionX = 0;
  static inline float positionY = 0;

  void Init();
  void OnStickyPointerDown(const PointerEventData& data);
  void Move(const PointerEventData& data);
  void OnStickyPointerUp(const PointerEventData& data);
  void ReturnToNormalPosition();

  // Pointer events of the event system.
  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace ns
