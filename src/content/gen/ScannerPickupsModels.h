#pragma once
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"

namespace ns::content {

// The scanner, the almond water bottles, the scanner batteries and the almond water machine:
// meshes, materials, the radar's pictures, the scanner's sounds and its animations, made once
// per run.
//
// Scanner: the animator sits on the scanner's root (which follows the camera) and moves the
// child "Model" between the lowered and the held pose. "Show" and "Hide" take kScannerMoveTime;
// "Show" calls ShowModel at its start, both call AnimEnd at their end, "Hide" calls HideModel
// just before. "Shown" and "Hidden" hold a pose at once.
struct ScannerPickupsModels {
  // Scanner, in the device's frame: +Z away from the eye, the screen facing -Z.
  MeshPtr scannerBody, scannerScreen;
  MaterialPtr scannerBodyMat;
  // Radar pictures, white or tinted, shaped by alpha.
  TexturePtr radarBase, radarSweep, markDot, batteryIcon;
  AudioClipPtr beep, activate, deactivate;
  std::shared_ptr<AnimatorController> scannerAnim;
  // Pickups and the machine, origin on the floor, front towards +Z.
  MeshPtr bottle, battery, machine, machineGlass;
  MaterialPtr pickupMat, machineMat, machineGlassMat;

  static const ScannerPickupsModels& Get();

  static constexpr int kScreenPixels = 256;
  static constexpr float kScannerMoveTime = 0.4f;
  static constexpr float kScreenSize = 0.088f;  // metres, square
  static Vector3 HeldPosition() { return {0.095f, -0.11f, 0.285f}; }
};

}  // namespace ns::content
