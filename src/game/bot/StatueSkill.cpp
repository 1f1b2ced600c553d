#include "game/bot/StatueSkill.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/bot/PlayerBot.h"
#include "game/monsters/BlinkMeter.h"
#include "game/player/PlayerCntrl.h"

namespace ns {
namespace {

constexpr float kChest = 1.4f;  // where to look at it: the middle of the figure

Vector3 FlatDir(const Vector3& v) { return Vec3::Normalized(Vector3(v.x, 0, v.z)); }
float Flat(const Vector3& a, const Vector3& b) {
  return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

}  // namespace

GameObject* StatueSkill::Statue() {
  if (!statue_) statue_ = GameObject::FindWithTag("Statue");
  return statue_.get();
}

bool StatueSkill::Shown(GameObject* statue) const {
  for (MeshRenderer* r : statue->GetComponentsInChildren<MeshRenderer>())
    if (r->isActiveAndEnabled()) return true;
  return false;
}

bool StatueSkill::EyesOpen() const {
  return !(BlinkMeter::Instance && BlinkMeter::Instance->eyesClosed());
}

bool StatueSkill::SeeNow(PlayerBot& bot, GameObject* statue) const {
  if (!EyesOpen()) return false;
  // Any part of it will do: its head over a crate, a hand round a corner.
  const Vector3 p = statue->transform().position();
  const Vector3 eye = bot.Eye(), fwd = bot.Forward();
  const Vector3 side = glm::cross(Vec3::up, FlatDir(p - eye)) * 0.4f;
  for (const Vector3& at :
       {p + Vector3(0, kChest, 0), p + Vector3(0, 1.95f, 0), p + Vector3(0, 0.5f, 0),
        p + Vector3(0, kChest, 0) + side, p + Vector3(0, kChest, 0) - side})
    if (bot.CanSee(eye, fwd, at, statue)) return true;
  return false;
}

Vector3 StatueSkill::ComingFrom(PlayerBot& bot) const {
  // Heard but not seen: it will come round the last corner of the way between us.
  std::vector<Vector3> path;
  NavGrid::FindPath(bot.Feet(), lastPos_, path);
  for (const Vector3& c : path)
    if (Flat(c, bot.Feet()) > 1.5f) return c + Vector3(0, kChest, 0);
  return lastPos_ + Vector3(0, kChest, 0);
}

Vector3 StatueSkill::Retreat(PlayerBot& bot, const Vector3& away) const {
  // Back the longest straight way the floor allows, keeping it in front: a corner between us
  // would set it free.
  const Vector3 feet = bot.Feet();
  Vector3 best(0);
  float bestScore = -1e9f;
  for (float turn = -135; turn <= 135; turn += 15) {
    const Vector3 dir = Quat::Euler(0, turn, 0) * away;
    float free = 0;
    for (float t = 0.6f; t <= 8 && NavGrid::Raycast(feet, feet + dir * t); t += 0.6f) free = t;
    const float score = free - std::fabs(turn) / 45.f;
    if (free > 0 && score > bestScore) bestScore = score, best = dir;
  }
  return best;
}

bool StatueSkill::KeepsSight(PlayerBot& bot, GameObject* statue, const Vector3& dir) const {
  if (glm::dot(dir, dir) < 1e-6f) return true;
  // From where the eye would be after the step; our own body, left behind, hides nothing.
  Vector3 from = bot.Eye() + dir * 0.8f;
  const Vector3 at = statue->transform().position() + Vector3(0, kChest, 0);
  const uint32_t mask = LayerMask::GetMask("Default", "Interact");
  for (int hop = 0; hop < 3; ++hop) {
    const Vector3 d = at - from;
    const float len = glm::length(d);
    auto hit = Physics::Raycast(from, d, len, mask);
    if (!hit || hit->distance >= len - 0.4f) return true;
    const GameObject* h = hit->collider->gameObject();
    if (h->transform().IsChildOf(&statue->transform())) return true;
    if (!bot.player || h != bot.player->gameObject()) return false;
    from = hit->point + d * (0.8f / len);
  }
  return false;
}

void StatueSkill::Observe(PlayerBot& bot) {
  GameObject* statue = Statue();
  if (!statue || !Shown(statue)) {
    // Gone: nothing to fear until it shows again.
    lastSign_ = -1000;
    return;
  }
  const Vector3 p = statue->transform().position();
  const bool seen = SeeNow(bot, statue);
  bool heard = false;
  if (Flat(p, bot.Feet()) < hearingDistance)
    for (AudioSource* s : statue->GetComponentsInChildren<AudioSource>()) heard |= s->isPlaying();
  if (seen || heard) {
    if (Time::time - lastSign_ > memory)
      Events::Emit("bot", {{"statue", seen ? "seen" : "heard"}, {"distance", Flat(p, bot.Feet())}});
    lastPos_ = p;
    lastSign_ = Time::time;
    seen_ = seen;
  }
  if (Time::time - lastSign_ > memory) return;
  aimAt_ = seen_ ? lastPos_ + Vector3(0, kChest, 0) : ComingFrom(bot);
  retreat_ = Retreat(bot, Flat(bot.Feet(), lastPos_) > 1e-3f ? FlatDir(bot.Feet() - lastPos_)
                                                             : -FlatDir(bot.Forward()));
}

void StatueSkill::Walk(PlayerBot& bot, const Vector3& dir, bool run) {
  // Legs and eyes apart: the way to go, put into the view's own forward and sideways keys.
  const Vector3 fwd = FlatDir(bot.Forward());
  const Vector3 right(fwd.z, 0, -fwd.x);
  auto key = [](float d) { return d > 0.38f ? 1.f : d < -0.38f ? -1.f : 0.f; };
  const float v = key(glm::dot(dir, fwd)), h = key(glm::dot(dir, right));
  bot.input().SetAxes(h, v);
  if (run && (h != 0 || v != 0) && bot.player && bot.player->Stamina() > 15)
    bot.input().Press(KeyCode::LeftShift);
  else
    bot.input().Release(KeyCode::LeftShift);
}

bool StatueSkill::Act(PlayerBot& bot) {
  GameObject* statue = Statue();
  const bool wasWatching = watching_;
  watching_ = false;
  if (!statue || Time::time - lastSign_ > memory || !Shown(statue)) {
    if (wasWatching) Events::Emit("bot", {{"statue", "lost"}});
    return false;
  }
  // What is in sight is known exactly, every frame.
  if (SeeNow(bot, statue)) {
    lastPos_ = statue->transform().position();
    lastSign_ = Time::time;
    seen_ = true;
    aimAt_ = lastPos_ + Vector3(0, kChest, 0);
  }
  const Vector3 feet = bot.Feet();
  const float dist = Flat(lastPos_, feet);
  BlinkMeter* meter = BlinkMeter::Instance;
  const float blinkIn = meter && meter->isActive() ? meter->currentTime() : 1e9f;
  if (dist > letGoDistance && blinkIn > 1.2f) return false;

  watching_ = true;
  ++framesWatched_;
  if (!wasWatching) Events::Emit("bot", {{"statue", "watching"}, {"distance", dist}});
  Vector3 dir(0);
  if (!bot.path().empty()) {
    // The bot's own way, kept planned and followed corner by corner; the look is ours.
    bot.GoTo(bot.goal(), false);
    bot.input().next.mouseDelta = Vector2(0);
    const size_t c = bot.nextCorner();
    const Vector3 next = c < bot.path().size() ? bot.path()[c] : bot.goal();
    if (Flat(next, feet) > 0.2f) dir = FlatDir(next - feet);
  }
  const Vector3 away =
      Flat(feet, lastPos_) > 1e-3f ? FlatDir(feet - lastPos_) : -FlatDir(bot.Forward());
  const float along = glm::dot(dir, away);
  if (dist < keepAway && along < 0.2f)
    dir = retreat_;  // too close to go its way: back off
  else if (along < -0.3f)
    dir = Vector3(0);  // its way leads at it: hold and stare
  // Never a step that puts a wall between us: out of sight it is upon us at once.
  if (seen_ && !KeepsSight(bot, statue, dir))
    dir = KeepsSight(bot, statue, retreat_) ? retreat_ : Vector3(0);
  float yawErr = 0, pitchErr = 0;
  bot.Aim(aimAt_, yawErr, pitchErr);
  Walk(bot, dir, dist < runDistance);
  return true;
}

}  // namespace ns
