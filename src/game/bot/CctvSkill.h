#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/bot/BotSkill.h"

namespace ns {

class CCTVCntrl;

// Keeps out of a camera's zone once it has seen it: knows the strip the zone sweeps and its
// timing from watching it, waits at the strip's edge until the zone's round leaves the way
// across clear, and backs off when the zone comes at it. A chase, an alarm already on, or a
// wait that never ends sends it through anyway.
class CctvSkill : public BotSkill {
 public:
  float walkSpeed = 4;  // what the bot covers per second, to time a crossing
  float runSpeed = 6;
  float maxWait = 15;    // seconds at one edge before going through regardless
  float margin = 0.35f;  // kept between the player's body and the zone's rim

  const char* name() const override { return "cctv"; }
  void Observe(PlayerBot& bot) override;
  bool Act(PlayerBot& bot) override;

  int waits() const { return waits_; }

 private:
  struct Known {
    CCTVCntrl* cam = nullptr;
    float seenAt = -1000;   // when the zone was last in sight
    float watched = 0;      // seconds spent watching it: one whole round teaches its timing
    float giveUpUntil = 0;  // crossing regardless until then
  };
  // How far the point is from the strip the zone sweeps (its legs, thickened by nothing).
  static float DistanceToSweep(const CCTVCntrl& cam, const Vector3& p);

  std::vector<CCTVCntrl*> cams_;
  std::vector<Known> known_;
  CCTVCntrl* waitingFor_ = nullptr;
  float waitSince_ = 0;
  bool evading_ = false;
  int waits_ = 0;
};

}  // namespace ns
