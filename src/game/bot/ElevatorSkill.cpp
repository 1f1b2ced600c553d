/*
 * Steps the bot through one elevator ride as a state machine, one step per call of Act. Observe
 * fills seen_, and from Idle Act takes a cabin only when the linked route to the bot's goal has
 * its link corner at one of those. A smooth ride goes Approach, Enter, Inside; StepOut is the
 * detour when the doors or the ride do not come. Begin restarts the clock that the phase timeouts
 * read, while Abort and arrival both go back to Idle and set notBefore_. While Act returns true,
 * later skills and Pursue do not run that frame.
 */
#include "game/bot/ElevatorSkill.h"

#include <cmath>

#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "engine/nav/Nav.h"
#include "game/bot/PlayerBot.h"
#include "game/devices/ElevatorCntrl.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace ns {
namespace {

using State = ElevatorCntrl::ElevatorState;

constexpr float kFront = 2.2f;     // where to wait for the doors, in front of the cabin
constexpr float kInside = -0.35f;  // where to stand for the ride
constexpr float kDoorway = 1.3f;   // out of the ride volume, still clear of the doors

float Flat(const Vector3& a, const Vector3& b) {
  return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

Vector3 Spot(const ElevatorCntrl* el, float along) {
  return el->transform()->position() + el->transform()->forward() * along;
}

}  // namespace

void ElevatorSkill::Observe(PlayerBot& bot) {
  if (cabins_.empty() || Time::frameCount % 300 == 0)
    cabins_ = GameObject::FindObjectsOfType<ElevatorCntrl>();
  for (ElevatorCntrl* el : cabins_) {
    if (Seen(el)) continue;
    // The cabin is passed to CanSee as the target, so a ray stopped by the cabin's own collider or
    // a child's still counts as seeing it.
    const Vector3 look = Spot(el, 0.5f) + Vector3(0, 1.6f, 0);
    if (!bot.CanSee(bot.Eye(), bot.Forward(), look, el->gameObject())) continue;
    seen_.push_back(el);
    Events::Emit("bot", {{"saw", "Elevator"}, {"name", el->gameObject()->name}});
  }
}

bool ElevatorSkill::Seen(const ElevatorCntrl* el) const {
  for (const ElevatorCntrl* s : seen_)
    if (s == el) return true;
  return false;
}

// Turns a route corner into a cabin: the first living one within 1.5 m, height ignored, or null
// when none stands there.
ElevatorCntrl* ElevatorSkill::CabinAt(const Vector3& p) const {
  for (ElevatorCntrl* el : cabins_)
    if (IsAlive(el->gameObject()) && Flat(el->transform()->position(), p) < 1.5f) return el;
  return nullptr;
}

void ElevatorSkill::Begin(Phase p) {
  phase_ = p;
  phaseSince_ = Time::time;
}

void ElevatorSkill::Abort(const char* why, float cooldown) {
  Events::Emit("bot", {{"elevator", "gave up"}, {"why", why}});
  phase_ = Phase::Idle;
  cabin_ = nullptr;
  notBefore_ = Time::time + cooldown;
}

bool ElevatorSkill::Act(PlayerBot& bot) {
  using BotState = PlayerBot::BotState;
  const BotState bs = bot.state();
  // Ten seconds shut in a cabin is no way to escape a hunt, nor the chase after the last lever.
  const bool hunted = bot.threatened() || (SmilerCntrl::Active && bot.AllLeversPulled());
  const bool calm =
      !hunted && (bs == BotState::Explore || bs == BotState::ToLever || bs == BotState::ToExit);
  // No return is needed here: the Idle branch below sees the five seconds just put into notBefore_
  // and returns false.
  if (phase_ != Phase::Idle && (!cabin_ || !IsAlive(cabin_->gameObject()))) Abort("no cabin", 5);

  if (phase_ == Phase::Idle) {
    if (!calm || Time::time < notBefore_ || Time::time < nextCheck_ || seen_.empty()) return false;
    // Set before the tests below, so a refused route also waits a second before the next path
    // search.
    nextCheck_ = Time::time + 1;
    const Vector3 goal = bot.goal();
    if (bot.path().empty() || Flat(goal, bot.Feet()) < 8) return false;
    NavLinkedPath route;
    if (!NavGrid::FindLinkedPath(bot.Feet(), goal, route) || route.link < 0) return false;
    ElevatorCntrl* el = CabinAt(route.corners[size_t(route.linkCorner)]);
    if (!el || !Seen(el) || !el->linkedElevator) return false;
    cabin_ = el;
    goal_ = goal;
    retries_ = 0;
    startedAt_ = Time::time;
    Begin(Phase::Approach);
    Events::Emit("bot", {{"elevator", "take"},
                         {"name", el->gameObject()->name},
                         {"length", route.length},
                         {"onFoot", bot.PathLength(bot.Feet(), goal)}});
  }

  // Danger matters more than the ride, unless the doors are already shut.
  if (!calm && phase_ != Phase::Inside) {
    Abort("threat", 10);
    return false;
  }
  // startedAt_ is set once per ride and not by Begin, so the 40 seconds span all phases and
  // retries.
  if (Time::time - startedAt_ > 40) {
    Abort("too slow", 30);
    return false;
  }

  const Vector3 feet = bot.Feet();
  switch (phase_) {
    case Phase::Idle:
      return false;
    case Phase::Approach: {
      const Vector3 front = Spot(cabin_, kFront);
      if (Flat(feet, front) > 0.5f) {
        bot.GoTo(front, Flat(feet, front) > 10);
        return true;
      }
      bot.input().SetAxes(0, 0);
      // The doors opened as we came up; let them slide fully apart.
      if (cabin_->doorsOpened && Time::time - phaseSince_ > 0.3f &&
          !(cabin_->anim && cabin_->anim->isPlaying()))
        Begin(Phase::Enter);
      else if (!cabin_->doorsOpened && Time::time - phaseSince_ > 3) {
        // We stood in front already when it closed: walk off and come back.
        if (++retries_ > 3) {
          // retries_ is shared with Enter and cleared only when a new ride starts, so the fourth
          // failure of either kind ends the attempt.
          Abort("doors stay shut", 30);
          return false;
        }
        Begin(Phase::StepOut);
      }
      return true;
    }
    case Phase::Enter: {
      const Vector3 in = Spot(cabin_, kInside);
      // Tested before the distance, so a ride that starts while the bot is still short of its spot
      // is noticed. From Inside on, a threat no longer aborts.
      if (cabin_->state == State::Riding) {
        Begin(Phase::Inside);
        return true;
      }
      if (Flat(feet, in) > 0.3f) {
        bot.GoTo(in, false);
        if (Time::time - phaseSince_ > 8) Abort("cannot get in", 30);
        return true;
      }
      bot.input().SetAxes(0, 0);
      if (Time::time - phaseSince_ > 1.5f) {
        // Inside but no ride: the cabin waits for its last rider to step out first.
        if (++retries_ > 3) {
          Abort("no ride", 30);
          return false;
        }
        Begin(Phase::StepOut);
      }
      return true;
    }
    case Phase::StepOut: {
      // Worked out anew on each call. With the doors shut and the bot waiting at 2.2 m, the target
      // is 4.2 m, far enough for Approach to walk up afresh; with the doors open, or from within
      // the cabin, 1.3 m will do.
      const bool inCabin = Flat(feet, cabin_->transform()->position()) < 1.2f;
      const Vector3 out = Spot(cabin_, inCabin || cabin_->doorsOpened ? kDoorway : 4.2f);
      if (Flat(feet, out) > 0.35f) {
        bot.GoTo(out, false);
        if (Time::time - phaseSince_ > 6) Abort("cannot step out", 30);
        return true;
      }
      Begin(cabin_->doorsOpened ? Phase::Enter : Phase::Approach);
      return true;
    }
    case Phase::Inside: {
      bot.input().SetAxes(0, 0);
      bot.input().Release(KeyCode::LeftShift);
      const ElevatorCntrl* to = cabin_->linkedElevator;
      // Arrival is read from the bot's own position beside the linked cabin, and comes before the
      // Ready test so that a finished ride is not taken for an empty one.
      if (to && Flat(feet, to->transform()->position()) < 1.5f) {
        ++rides_;
        Events::Emit("bot", {{"elevator", "arrived"}, {"name", to->gameObject()->name}});
        phase_ = Phase::Idle;
        cabin_ = nullptr;
        notBefore_ = Time::time + 20;  // no riding straight back
        return false;
      }
      if (cabin_->state == State::Ready) Abort("rode empty", 20);
      return true;
    }
  }
  return false;
}

}  // namespace ns
