#pragma once

namespace ns {

class PlayerBot;

// One thing the bot copes with beyond levers, cabinets and the Smiler: a door in its way, a
// monster that must be watched, a pickup worth a detour. The bot asks its skills in the order
// they were added; each knows only what a player could (see PlayerBot).
class BotSkill {
 public:
  virtual ~BotSkill() = default;
  virtual const char* name() const = 0;
  // Five times a second: take in what the eye sees or the ears hear from here.
  virtual void Observe(PlayerBot&) {}
  // Every frame the bot has the controls and is out of a cabinet, after it chose its goal and
  // before it walks: return true to take the frame (the skill set the input itself).
  virtual bool Act(PlayerBot&) { return false; }
  // While the bot hides in a cabinet: true keeps it inside for now.
  virtual bool KeepHidden(PlayerBot&) { return false; }
};

}  // namespace ns
