#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/bot/BotSkill.h"

namespace ns {

class ElevatorCntrl;

// Rides an elevator when the plan through the nav grid's link is shorter than walking: walks
// up to a cabin it has seen, waits for the doors, stands inside until the ride moves it, and
// hands back to the bot at the other end.
class ElevatorSkill : public BotSkill {
 public:
  const char* name() const override { return "elevator"; }
  void Observe(PlayerBot& bot) override;
  bool Act(PlayerBot& bot) override;

  int rides() const { return rides_; }

 private:
  enum class Phase { Idle, Approach, Enter, Inside, StepOut };
  void Begin(Phase p);
  void Abort(const char* why, float cooldown);
  ElevatorCntrl* CabinAt(const Vector3& p) const;
  bool Seen(const ElevatorCntrl* el) const;

  std::vector<Ref<ElevatorCntrl>> cabins_;
  std::vector<Ref<ElevatorCntrl>> seen_;
  Phase phase_ = Phase::Idle;
  Ref<ElevatorCntrl> cabin_;
  Vector3 goal_{0};
  float phaseSince_ = 0, startedAt_ = 0, nextCheck_ = 0, notBefore_ = 0;
  int retries_ = 0;
  int rides_ = 0;
};

}  // namespace ns
