#pragma once
#include <memory>
#include <vector>

#include "content/gen/AnimationClips.h"
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"

namespace ns::content {

// Everything the level draws and plays, generated once per run and shared by every load of
// the level (a retry builds the scene again without painting the textures again).
struct LevelAssets {
  // Materials.
  MaterialPtr wall, pillar, carpet, ceiling, lampOn, lampDead, lever, leverMark, exitDoor,
      exitFrame, exitMark, cabinet, smilerBody, smilerFace, doorFrame, blobShadow, cabinetVents;
  // Meshes.
  MeshPtr lightPanel, leverPlate, leverHandle, marker, exitDoorMesh, exitFrameMesh, cabinetBody,
      cabinetDoor, smilerBodyMesh, smilerArm, smilerLeg, smilerFaceMesh, doorFrameMesh;
  // Sounds.
  std::vector<AudioClipPtr> footsteps, smilerSteps;
  AudioClipPtr heartbeat, leverClip, exitDoorClip, hum, smilerChase, smilerIdle, jumpscare,
      camGlitch, pickup, drinking, teleport, fall, cabinetClip, click;
  // Animator controllers.
  AnimationClips::ControllerPtr camera, leverAnim, cabinetAnim, smilerAnim;

  // Built on first use; texture size follows the quality level asked for the first time.
  static const LevelAssets& Get();
  static std::shared_ptr<const LevelAssets> Build(int quality);
};

}  // namespace ns::content
