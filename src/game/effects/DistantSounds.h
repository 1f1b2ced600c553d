#pragma once
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"

namespace ns {

// Things heard somewhere else in the building: a thud, a far door, a drip, steps that are not
// the player's. Now and then one sounds at a place around the listener, never the same kind
// twice in a row. Its own generator (seeded from the run's seed) picks them, so they add no
// draws to the one the game plays by.
class DistantSounds : public Component {
 public:
  struct Kind {
    std::vector<AudioClipPtr> clips;
    float height = 1;  // above the listener's feet
    float volume = 1;
  };
  std::vector<Kind> kinds;
  std::vector<AudioSource*> emitters;  // 3D, group Ambience; used in turn
  float minGap = 12, maxGap = 30;      // seconds of game time between two
  float minDistance = 7, maxDistance = 18;
  float firstDelay = 8;

  void Start() override;
  void Update() override;

  // The next sound now (tests, and the start of the schedule).
  void PlayNext();
  int lastKind() const { return last_; }
  int played() const { return played_; }

 private:
  float Draw();  // 0..1
  float wait_ = 0;
  int last_ = -1, played_ = 0, next_ = 0;
  uint64_t state_ = 0;
};

}  // namespace ns
