#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/gen/AnimationClips.h"
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"

namespace ns::content {

// The Statue: a gaunt grey figure a head taller than a man, arms hanging to its knees, long
// fingers, a narrow skull with two dim embers for eyes and a gaping mouth. Built from rounded
// stone parts hung on a small skeleton; the animator on "Model" snaps the bones into one of
// kPoses fixed poses ("Pose_0" .. "Pose_13"; 13 is the lunge it ends with). Generated once per
// run and shared by the level and the main menu.
//
// Bones under "Model": "Hips" (carries the body renderer whose bounds hold the whole figure in
// every pose), "Hips/Torso", "Hips/Torso/Head" (with its "Eyes" and "Mouth"), "Hips/Torso/ArmL" and
// ".../ArmL/ForeL" (and R), "Hips/LegL" and ".../LegL/ShinL" (and R). Check points, for the
// line-of-sight test, sit inside the head, the chest, the hands and the feet.
struct StatueModel {
  static constexpr int kPoses = 14;
  static constexpr float kHeight = 2.3f;

  struct Figure {
    GameObject* model = nullptr;  // carries the animator
    Animator* anim = nullptr;
    MeshRenderer* body = nullptr;  // the renderer to test against a view volume
    // Head, chest, left hand, right hand, left foot, right foot.
    std::vector<Transform*> checkPoints;
  };

  MaterialPtr stone, eyes, dark;
  AnimationClips::ControllerPtr controller;
  // Footsteps (stone dragged over carpet, grinding) and the kill (a crack and a heavy blow).
  std::vector<AudioClipPtr> steps, kills;

  // Built on first use; texture size follows the quality level asked for the first time.
  static const StatueModel& Get();
  static std::shared_ptr<const StatueModel> Make(int quality);

  // The figure under parent, standing on its origin and facing its +Z, in "Pose_0".
  Figure Build(GameObject* parent) const;

  // The pose a clip sets, per bone path, for tests and tools: local rotations in Euler degrees
  // and the hips' height.
  struct PoseValues {
    std::vector<std::pair<std::string, Vector3>> euler;
    float hipsHeight = 0;
  };
  static PoseValues Pose(int id);

  static AudioClipPtr StepSound(int variant);
  static AudioClipPtr KillSound(int variant);

 private:
  std::vector<MeshPtr> meshes_;  // one per bone, then the face
};

}  // namespace ns::content
