#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/nav/Nav.h"

namespace ns {

// A hermetic gate: open until a red button closes it, shut to the monsters' navigation while
// its slab is down, and open again by itself after closedTime.
class GateCntrl : public Component {
 public:
  enum class GateState { Opened = 0, Closed = 1, InProgress = 2 };

  std::vector<AudioClipPtr> openClips;   // one picked at random each time
  std::vector<AudioClipPtr> closeClips;  // one picked at random each time
  float closedTime = 10;
  Animator* anim = nullptr;           // own, taken at creation
  NavObstacle* aiObstacle = nullptr;  // own, taken at creation
  AudioSource* sfx = nullptr;         // own, taken at creation
  GateState state = GateState::Opened;

  void CloseGate();
  void OpenGate();
  // The gate's clips report through these events.
  void GateClosed();
  void GateOpened();
  void ActivateAIObstacle();
  void DeactivateAIObstacle();

  static const char* StateName(GateState s);

  void Awake() override;

 private:
  void PlayRandom(const std::vector<AudioClipPtr>& clips, const char* kind);
  void SetState(GateState s);
};

}  // namespace ns
