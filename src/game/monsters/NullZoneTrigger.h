#pragma once
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"

namespace ns {

// A patch of air where the tape cannot hold the picture: the glitch runs for as long as the
// player stays inside. Its sound plays on entry, but not again within effectDelay seconds.
class NullZoneTrigger : public Component {
 public:
  AudioClipPtr audioEffect;
  float effectDelay = 30;         // seconds
  float nextAudioEffectTime = 0;  // game time from which the sound may play again

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace ns
