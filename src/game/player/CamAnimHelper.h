#pragma once
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"

namespace ns {

class PlayerCntrl;

// Receives the camera animation's events (on the animated camera, a child of the player).
class CamAnimHelper : public Component {
 public:
  AudioClipPtr fallClip;
  PlayerCntrl* owner = nullptr;  // found among the parents when the object starts
  bool firstStartAnim = true;

  void StepSound();
  void AnimEnd();
  void FallSound();

  void Awake() override;
  void Start() override;
};

}  // namespace ns
