#pragma once
#include <memory>

#include "content/gen/AnimationClips.h"
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"

namespace ns::content {

// The Smiling's look and voice, made once per run: a pale, starved figure that runs bent
// forward with its long arms reaching ahead, under a head too big for it whose whole face is a
// grin. The animator on "Model" moves "Body", "Body/Head", "Body/ArmL", "Body/ArmR", "LegL" and
// "LegR"; its states are "Idle", "Chase", "Nearby" and "Attack".
struct SmilingAssets {
  MaterialPtr skin, face, grin;
  MeshPtr torso, head, faceQuad, arm, leg;
  AudioClipPtr chase, nearby;
  AnimationClips::ControllerPtr anim;

  // Local frame of the pieces: feet on the floor at the origin, +Z forward.
  static constexpr float kHipHeight = 1.0f;
  static constexpr float kShoulderY = 0.78f, kShoulderX = 0.28f;  // from the hip pivot
  static constexpr float kNeckY = 0.86f;
  static constexpr float kLegX = 0.12f;

  static const SmilingAssets& Get();
  static std::shared_ptr<const SmilingAssets> Build(int quality);

  // Sounds (SmilingSounds.cpp), loops that end on a whole period.
  static AudioClipPtr ChaseSound();   // quick thudding run under a breathy giggle
  static AudioClipPtr NearbySound();  // the giggle turned into a shrill laugh, teeth clicking
  // Textures: the face's skin with its eye pits and mouth, and the grin's glowing teeth.
  static TexturePtr FaceTexture(int size);
  static TexturePtr GrinTexture(int size);
  static AnimationClips::ControllerPtr Controller();
};

}  // namespace ns::content
