#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace ns {

// A spot where the level lets go of the player: walking in sends them, through the player's
// blackout and fall, to one of the destinations at random.
class TeleportationTrigger : public Component {
 public:
  std::vector<Transform*> tPoints;

  void OnTriggerEnter(Collider& other) override;

 private:
  bool reportedNoPoints_ = false;
};

}  // namespace ns
