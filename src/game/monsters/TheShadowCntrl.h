#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ns {

// A dark figure that stands at one of its places and, at random moments, is somewhere else.
// It only ever moves while the player is far from it, so it is never seen to vanish up close;
// the new place is not checked, so it may turn up right in front of the player.
// Its moments and places come from a stream of its own, seeded from the run's seed: a replay
// stays exact, and its draws every few seconds leave every other random choice of the round
// where it was.
class TheShadowCntrl : public Component {
 public:
  std::vector<Transform*> shadowPositions;
  // Seconds between two tries, both ends possible; (0, 0) tries every frame.
  Vector2 randomTeleportTime{0, 0};
  float minDistanceToPlayer = 10;  // metres, straight line

  // Index of the place it stands at, -1 before the first move.
  int place() const { return place_; }

  void Start() override;

 private:
  Routine TeleportTimer();
  void MoveToRandomPlace();
  uint32_t Draw();
  float DrawRange(float lo, float hi);  // both ends possible

  Transform* t = nullptr;
  int place_ = -1;
  bool reportedNoPlaces_ = false;
  uint64_t rng_ = 0;
};

}  // namespace ns
