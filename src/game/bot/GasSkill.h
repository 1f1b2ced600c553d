#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/bot/BotSkill.h"

namespace ns {

class DistortionTrigger;
class GameObject;

// Gas gives one warning: the cough. When the bot hears itself cough in a gas zone it runs out
// the shortest way and takes up its errand again once it breathes clean air. Nothing else of
// the hazards matters to it: it walks under pipes and through null zones and teleporters.
class GasSkill : public BotSkill {
 public:
  float margin = 0.7f;  // metres past the zone's edge that count as out

  const char* name() const override { return "gas"; }
  void Observe(PlayerBot& bot) override;
  bool Act(PlayerBot& bot) override;

  bool escaping() const { return !zone_.empty(); }

 private:
  bool PickWayOut(PlayerBot& bot);

  Ref<DistortionTrigger> zone_;  // set while escaping it, even once it is gone
  Vector3 out_{0};
};

}  // namespace ns
