#pragma once
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/bot/BotSkill.h"

namespace ns {

// The Statue, as a player copes with it: the scrape of its steps or a glimpse of it turns the
// view on it, and from then on the eyes stay on it while the legs go on: along the way to the
// next lever or exit as long as that does not lead at it, else straight back from it. Only
// when it stands far off and no blink is due does the bot look away, to pull a lever or open a
// door. What closed eyes miss is not seen.
class StatueSkill : public BotSkill {
 public:
  const char* name() const override { return "statue"; }
  void Observe(PlayerBot& bot) override;
  bool Act(PlayerBot& bot) override;

  float hearingDistance = 16;  // its grinding steps carry this far
  float memory = 5;            // seconds a sign of it keeps the bot on guard
  float letGoDistance = 20;    // farther than this, a glance away costs little
  float keepAway = 13;         // closer than this, the bot does not walk towards it
  float runDistance = 10;      // closer than this, backing away is done running

  bool watching() const { return watching_; }
  int framesWatched() const { return framesWatched_; }

 private:
  GameObject* Statue();
  bool Shown(GameObject* statue) const;
  bool EyesOpen() const;
  bool SeeNow(PlayerBot& bot, GameObject* statue) const;
  Vector3 ComingFrom(PlayerBot& bot) const;
  bool KeepsSight(PlayerBot& bot, GameObject* statue, const Vector3& dir) const;
  Vector3 Retreat(PlayerBot& bot, const Vector3& away) const;
  void Walk(PlayerBot& bot, const Vector3& dir, bool run);

  Ref<GameObject> statue_;
  Vector3 lastPos_{0};
  Vector3 aimAt_{0};    // where to look: at it, or where it will come from
  Vector3 retreat_{0};  // the way back from it, chosen five times a second
  bool seen_ = false;   // the last sign was a sight, not a sound
  float lastSign_ = -1000;
  bool watching_ = false;
  int framesWatched_ = 0;
};

}  // namespace ns
