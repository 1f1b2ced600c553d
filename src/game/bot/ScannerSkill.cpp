#include "game/bot/ScannerSkill.h"

#include <cmath>

#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "engine/nav/Nav.h"
#include "engine/ui/UI.h"
#include "game/bot/PlayerBot.h"
#include "game/devices/ScannerCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace ns {
namespace {

float Flat(const Vector3& a, const Vector3& b) {
  return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

bool Working(const ScannerCntrl* s) { return s && s->IsActive() && s->BatteryActive(); }

}  // namespace

Vector3 ScannerSkill::MarkToWorld(Vector2 markPos, float yawDegrees, const Vector3& eye,
                                  float rimRadius, float rimDistance) {
  const float r = glm::length(markPos);
  // On screen the angle is the world angle plus the view's yaw; the radius is d² / 1.5.
  const float a = std::atan2(markPos.y, markPos.x) - yawDegrees * Mathf::Deg2Rad;
  const float d = r >= rimRadius - 0.5f ? rimDistance : std::sqrt(r * 1.5f);
  return {eye.x + d * std::cos(a), eye.y, eye.z + d * std::sin(a)};
}

void ScannerSkill::Observe(PlayerBot& bot) {
  ScannerCntrl* s = ScannerCntrl::Instance;
  if (!Working(s) || !bot.player) return;
  const float yaw = bot.player->CamX();
  const float rim = s->markRadiusRange.y;
  const float rimDist = std::sqrt(rim * 1.5f) + 2;
  // A fresh red blip near us.
  for (int i = 0; i < ScannerCntrl::kMonsterSlots; ++i) {
    const Image* img = s->enemyMarkImgs[size_t(i)];
    const RectTransform* m = s->enemyMarks[size_t(i)];
    if (!img || !m || img->color.a < 0.4f) continue;
    const Vector3 at = MarkToWorld(m->anchoredPosition, yaw, bot.Eye(), rim, rimDist);
    if (Flat(at, bot.Feet()) >= blipAlarmDistance) continue;
    bot.Threat(at, false);
    if (Time::time >= nextBlipNote_) {
      // To the centimetre: the mark's place goes through sin and cos, whose last bits differ
      // between the native and the browser maths libraries.
      const double d = std::round(double(Flat(at, bot.Feet())) * 100) / 100;
      Events::Emit("bot", {{"blip", i}, {"distance", d}});
      nextBlipNote_ = Time::time + 3;
    }
  }
  // Where to walk while searching: the exit once every lever is pulled, else an unvisited
  // lever mark.
  haveGoal_ = false;
  if (bot.AllLeversPulled()) {
    if (s->ExitMarkEnabled() && s->exitMark && s->exitMark->gameObject()->activeSelf()) {
      goal_ = MarkToWorld(s->exitMark->anchoredPosition, yaw, bot.Eye(), rim, rimDist);
      haveGoal_ = true;
    }
    return;
  }
  float best = 1e9f;
  for (const LeverMark& lm : s->LeverMarks()) {
    if (!lm.markT) continue;
    const Vector3 at = MarkToWorld(lm.markT->anchoredPosition, yaw, bot.Eye(), rim, rimDist);
    const float r = glm::length(lm.markT->anchoredPosition);
    // A mark at the inner limit is a lever within a few metres, whatever the estimate says.
    const bool near = r <= s->markRadiusRange.x + 0.5f;
    if (r < rim - 0.5f && (near || Flat(at, bot.Feet()) < markReached)) visited_.push_back(at);
    // The rim gives only a direction: not worth a walk of its own.
    if (r >= rim - 0.5f) continue;
    bool seen = false;
    for (const Vector3& v : visited_) seen |= Flat(v, at) < markReached * 2;
    if (seen) continue;
    const float d = Flat(at, bot.Feet());
    if (d < best) best = d, goal_ = at, haveGoal_ = true;
  }
}

bool ScannerSkill::Guide(PlayerBot& bot) {
  using S = PlayerBot::BotState;
  if (!haveGoal_ || bot.state() != S::Explore || !Working(ScannerCntrl::Instance)) return false;
  if (Time::time < exploreUntil_) return false;
  const Vector3 dest = NavGrid::ClosestWalkable(goal_);
  // Got there, or walked long enough, and still nothing in sight: the estimate was off (the
  // lever faces another corridor). Look around the usual way for a while.
  if (Flat(dest, bot.Feet()) < 1.5f || (guidedSince_ > 0 && Time::time - guidedSince_ > 20)) {
    if (!bot.AllLeversPulled()) visited_.push_back(goal_);
    exploreUntil_ = Time::time + (bot.AllLeversPulled() ? 8 : 20);
    guidedSince_ = 0;
    return false;
  }
  if (guidedSince_ == 0) guidedSince_ = Time::time;
  bot.GoTo(dest, bot.AllLeversPulled());
  return true;
}

bool ScannerSkill::Act(PlayerBot& bot) {
  if (xHeld_) {
    bot.input().Release(KeyCode::X);
    xHeld_ = false;
  }
  ScannerCntrl* s = ScannerCntrl::Instance;
  if (!s || !bot.player) return false;
  // Up while it can show something; an empty one is put away until a new battery is in.
  const bool want = s->BatteryActive();
  if (s->IsActive() != want && !s->IsLocked() && Time::time >= nextToggle_) {
    bot.input().Press(KeyCode::X);
    xHeld_ = true;
    nextToggle_ = Time::time + 1;
  }
  return Guide(bot);
}

}  // namespace ns
