#pragma once
#include "game/bot/BotSkill.h"

namespace ns {

// The Smiling cannot be outrun, only hidden from: when its warning line comes up, the lights
// start to flicker or its run is heard, the bot makes for the nearest cabinet it knows, however
// far, and stays inside while the lights still flicker.
class SmilingSkill : public BotSkill {
 public:
  float hearingDistance = 30;  // metres

  const char* name() const override { return "smiling"; }
  void Observe(PlayerBot& bot) override;
  bool KeepHidden(PlayerBot& bot) override;
};

}  // namespace ns
