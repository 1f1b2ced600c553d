#pragma once
#include <memory>
#include <vector>

#include "content/gen/AnimationClips.h"
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"

namespace ns::content {

// What the doors, hermetic gates and red buttons look and sound like, generated once per run.
//
// Door: the animator on the door's root turns its child "Hinge" (yaw 0 closed, +90 open to the
// back for side 0, -90 open to the front for side 1); the leaf hangs from the hinge as
// "Hinge/Leaf" with its handle at "Hinge/Leaf/Handle". Meshes are made for an opening one
// metre wide; the builder scales them to other widths.
// Gate: the animator on the gate's root lifts and lowers its child "Slab" (local y 0 shut,
// kGateLift up); meshes for an opening two metres wide.
// Button: the animator on the button's root pushes its child "Cap" in.
struct DoorAssets {
  static constexpr float kOpening = 1.f;      // door opening the meshes are made for
  static constexpr float kDoorHeight = 2.2f;  // clear height under the frame's head
  static constexpr float kFrame = 0.06f;      // jamb and head width
  static constexpr float kLeafGap = 0.005f;   // between the leaf and the frame
  static constexpr float kLeafThickness = 0.045f;
  static constexpr float kLeafWidth = kOpening - 2 * kFrame - 2 * kLeafGap;
  static constexpr float kLeafHeight = kDoorHeight - 0.015f;
  static constexpr float kGateOpening = 2.f;
  static constexpr float kGateHeight = 2.45f;  // clear height under the housing
  static constexpr float kGateJamb = 0.14f;
  static constexpr float kSlabThickness = 0.22f;
  static constexpr float kGateLift = 2.5f;

  // Materials.
  MaterialPtr leaf, metal, lockPlate, gateSteel, gateFrame, buttonPlate, buttonCap;
  // Meshes.
  MeshPtr leafMesh, handleMesh, hingeMesh, padlockMesh, frameMesh, gateSlab, gateJamb,
      buttonPlateMesh, buttonCapMesh;
  // Sounds.
  AudioClipPtr doorOpen, doorClose, doorLocked, buttonPress;
  std::vector<AudioClipPtr> gateOpen, gateClose;
  // Animator controllers.
  AnimationClips::ControllerPtr door, gate, button;

  // Built on first use; texture size follows the quality level asked for the first time.
  static const DoorAssets& Get();
  static std::shared_ptr<const DoorAssets> Build(int quality);

  // States "Closed", "Open_0", "Open_1", "Close_0", "Close_1" (each ends with AnimEnd) and
  // "Locked" (a rattle; the leaf stays shut).
  static AnimationClips::ControllerPtr DoorController();
  // States "Opened", "Close" (ActivateAIObstacle once the slab is half down, GateClosed at
  // the end) and "Open" (DeactivateAIObstacle once there is head room, GateOpened at the end).
  static AnimationClips::ControllerPtr GateController();
  // States "Idle" and "Interact".
  static AnimationClips::ControllerPtr ButtonController();

  static AudioClipPtr DoorOpenSound();
  static AudioClipPtr DoorCloseSound();
  static AudioClipPtr DoorLockedSound();
  static AudioClipPtr GateCloseSound(int variant);
  static AudioClipPtr GateOpenSound(int variant);
  static AudioClipPtr ButtonSound();
};

}  // namespace ns::content
