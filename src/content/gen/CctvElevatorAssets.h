#pragma once
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"

namespace ns::content {

// Models, materials, sounds and the door animations of the wall cameras and the elevator
// cabins, generated once per run.
//
// Camera: origin at the wall mount, +Z away from the wall. The body's origin is its pivot, the
// lens looks along its +Z. The beam is a unit cone along +Z (apex at the origin, radius 1 at
// z = 1), the zone a unit disc on the floor.
// Cabin: origin on the floor at the middle of a 2 x 2 m cabin, doors at z = +1 looking out
// along +Z. The animator on the cabin's root slides the children "DoorL" and "DoorR".
struct CctvElevatorAssets {
  static constexpr float kCabinHalf = 1.f;     // half the inside width and depth
  static constexpr float kDoorHeight = 2.25f;  // the opening
  static constexpr float kDoorZ = 0.93f;       // plane of the closed leaves
  static constexpr float kLeafWidth = 1.f;
  static constexpr float kLeafOpenX = 1.45f;  // leaf centre when open (inside the wall)
  static constexpr float kDoorsTime = 1.1f;   // seconds the leaves take to slide

  MaterialPtr camBody, camLens, ledOff, ledOn, zoneNormal, zoneAlarm, beamNormal, beamAlarm;
  MaterialPtr cabinWall, cabinFloor, cabinDoor, cabinFrame, cabinLamp, lampReady, lampBusy, lampOff,
      callPanel;
  MeshPtr camMount, camBodyMesh, camLensMesh, camLed, beam, zone;
  MeshPtr cabinShell, cabinFloorMesh, cabinFrameMesh, doorLeaf, cabinLampMesh, indicator,
      callPanelMesh;
  AudioClipPtr camMotor, camAlarm, doors, ride, chime;
  std::shared_ptr<AnimatorController> doorsAnim;

  static const CctvElevatorAssets& Get();
  static std::shared_ptr<const CctvElevatorAssets> Build(int quality);
};

}  // namespace ns::content
