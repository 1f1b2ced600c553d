#pragma once
#include "engine/ui/UI.h"

namespace ns {

// The look drag area: the view turns by how far the finger travels. rotX / rotY are the yaw
// and pitch of the view, read by the player every frame.
class JoystickRight : public PointerHandler, public SingleInstance<JoystickRight> {
 public:
  GameObject* stick = nullptr;
  RectTransform* stickRectTransform = nullptr;  // taken from stick
  GameObject* backgroundImage = nullptr;
  float sensitivity = 1;
  int stickMovement = 0;  // 4 % of screen width + height
  Vector2 rotationYMaxAngles{-80, 80};
  float tempPositionX = 0;
  float tempPositionY = 0;
  float startX = 0;
  float startY = 0;

  static inline float positionX = 0;
  static inline float positionY = 0;
  static inline float rotX = 0;
  static inline float rotY = 0;

  void Init();
  void OnStickyPointerDown(const PointerEventData& data);
  void OnStartMoving(const PointerEventData& data);
  void Move(const PointerEventData& data);
  void OnStickyPointerUp(const PointerEventData& data);
  void CalcRotation();
  void ReturnToNormalPosition();

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace ns
