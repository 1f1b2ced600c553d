#pragma once
#include <memory>

#include "engine/anim/Animator.h"

namespace ns::content {

// Key-framed clips and state machines of the level's animated objects.
//
// Camera rig: the animator sits on the "CamAnim" object between the player's root and the
// camera; its rest pose is the identity, so clips move the eye relative to where the player
// stands. The camera's own pitch stays free for the look code.
// Lever: the animator on the lever's root turns the child "Handle".
// Cabinet: the animator on the cabinet's "Model" turns the child "Door" about its hinge.
// Smiler: the animator on "Model" moves "Body", "ArmL", "ArmR", "LegL" and "LegR".
class AnimationClips {
 public:
  using ClipPtr = std::shared_ptr<AnimationClip>;
  using ControllerPtr = std::shared_ptr<AnimatorController>;

  static Quaternion Euler(float pitch, float yaw, float roll);  // degrees, Z then X then Y

  static ClipPtr CamIdle();
  static ClipPtr CamWalk();              // loops, StepSound on each footfall
  static ClipPtr CamStart();             // "startCamAnim", ends with AnimEnd
  static ClipPtr CamFall();              // "fallCamAnim", FallSound then AnimEnd
  static ClipPtr CamDeath(int id);       // "deathCamAnim_<id>", 0..2
  static ControllerPtr CameraController();

  static ClipPtr LeverIdle();
  static ClipPtr LeverActivate();        // "Activate"
  static ControllerPtr LeverController();

  static ClipPtr CabinetClosed();
  static ClipPtr CabinetOpenClose();     // "lockerAnim", ends with AnimEnd
  static ClipPtr CabinetBurstOpen();     // "lockerBurstOpen", ends with AnimEnd
  static ControllerPtr CabinetController();

  static ClipPtr SmilerIdle();
  static ClipPtr SmilerWalk();           // loops, StepSound on each footfall
  static ClipPtr SmilerAttack();         // "Attack"
  static ControllerPtr SmilerController();

  static constexpr float kCamStartLength = 4.2f;
  static constexpr float kDeathLength = 1.5f;
};

}  // namespace ns::content
