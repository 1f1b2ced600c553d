#include "game/bot/CctvSkill.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "engine/nav/Nav.h"
#include "engine/render/Render.h"
#include "game/bot/PlayerBot.h"
#include "game/devices/CCTVCntrl.h"
#include "game/devices/CCTVDetector.h"

namespace ns {
namespace {

constexpr float kBodyRadius = 0.35f;
constexpr float kLookAhead = 14;  // metres of the planned way checked for the strip
constexpr float kStep = 0.2f;
constexpr float kEdge = 0.8f;   // the bot stops when the strip begins this close ahead
constexpr float kEvade = 1.2f;  // how close the zone's rim may come before the bot backs off

Vector2 Flat2(const Vector3& p) { return {p.x, p.z}; }

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float l2 = glm::dot(ab, ab);
  const float t = l2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / l2, 0.f, 1.f) : 0.f;
  return glm::length(p - (a + ab * t));
}

// The zone's radius as it shows on the floor.
float ZoneRadius(const CCTVCntrl& cam) {
  const MeshRenderer* disc = cam.detector ? cam.detector->GetComponent<MeshRenderer>() : nullptr;
  if (!disc || !disc->mesh) return 1;
  const Bounds b = disc->bounds();
  return std::max(0.3f, std::min(b.extents.x, b.extents.z));
}

// Where the zone will be in dt seconds, from the sweep the bot has watched: legs at the
// camera's speed, a pause at every point, the last point leading back to the first.
Vector3 ZoneIn(const CCTVCntrl& c, float dt) {
  const auto& pts = c.detectorPoints;
  if (c.detectedPlayer || pts.size() < 2 || !c.startPos || !c.endPos || !(c.detectorSpeed > 0))
    return c.detectorT->position();
  const double target = double(Time::time) + dt;
  double since = c.startTime;
  bool delaying = c.isDelaying;
  Vector3 from = c.startPos->position(), to = c.endPos->position();
  int idx = c.currentTargetIndex;
  for (int legs = 0; legs < 32; ++legs) {
    if (delaying) {
      const double end = since + c.detectorEndPointDelay;
      if (target < end) return to;
      since = end;
      idx = (idx + 1) % int(pts.size());
      from = to;
      to = pts[size_t(idx)] ? pts[size_t(idx)]->position() : to;
      delaying = false;
    } else {
      const float len = glm::length(to - from);
      const double end = since + double(len / c.detectorSpeed);
      if (target < end)
        return len > 1e-4f ? from + (to - from) * float((target - since) * c.detectorSpeed / len)
                           : to;
      since = end;
      delaying = true;
    }
  }
  return to;
}

// One whole round of the sweep: every leg and every pause.
float RoundTime(const CCTVCntrl& c) {
  const auto& pts = c.detectorPoints;
  float t = 0;
  for (size_t i = 0; i < pts.size(); ++i)
    if (pts[i] && pts[(i + 1) % pts.size()] && c.detectorSpeed > 0)
      t += glm::length(pts[(i + 1) % pts.size()]->position() - pts[i]->position()) /
               c.detectorSpeed +
           c.detectorEndPointDelay;
  return t;
}

}  // namespace

float CctvSkill::DistanceToSweep(const CCTVCntrl& cam, const Vector3& p) {
  const auto& pts = cam.detectorPoints;
  if (pts.empty())
    return cam.detectorT ? glm::length(Flat2(p) - Flat2(cam.detectorT->position())) : 1e9f;
  float best = 1e9f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Transform* a = pts[i];
    const Transform* b = pts[(i + 1) % pts.size()];
    if (a && b)
      best = std::min(best, SegmentDistance(Flat2(p), Flat2(a->position()), Flat2(b->position())));
  }
  return best;
}

void CctvSkill::Observe(PlayerBot& bot) {
  if (cams_.empty() || Time::frameCount % 300 == 0)
    cams_ = GameObject::FindObjectsOfType<CCTVCntrl>();
  for (CCTVCntrl* cam : cams_) {
    if (!cam->detectorT) continue;
    // The lit disc on the floor, or the camera body that casts it.
    const Vector3 zone = cam->detectorT->position() + Vector3(0, 0.1f, 0);
    const bool inSight = bot.CanSee(bot.Eye(), bot.Forward(), zone, cam->gameObject()) ||
                         (cam->camT && bot.CanSee(bot.Eye(), bot.Forward(), cam->camT->position(),
                                                  cam->gameObject()));
    if (!inSight) continue;
    auto it =
        std::find_if(known_.begin(), known_.end(), [cam](const Known& k) { return k.cam == cam; });
    if (it == known_.end()) {
      known_.push_back({cam});
      it = known_.end() - 1;
      Events::Emit("bot", {{"saw", "CCTV"}, {"name", cam->gameObject()->name}});
    }
    if (Time::time - it->seenAt < 0.5f) it->watched += Time::time - it->seenAt;
    it->seenAt = Time::time;
  }
}

bool CctvSkill::Act(PlayerBot& bot) {
  using BotState = PlayerBot::BotState;
  const BotState bs = bot.state();
  if (bs == BotState::Flee || bs == BotState::ToCabinet) {
    waitingFor_ = nullptr;
    return false;
  }
  const auto& path = bot.path();
  if (path.empty()) return false;
  const Vector3 feet = bot.Feet();

  // The way ahead, sampled: from the feet through the corners still to come.
  std::vector<Vector3> way{feet};
  for (size_t i = bot.nextCorner(); i < path.size(); ++i) way.push_back(path[i]);

  const bool wasEvading = evading_;
  evading_ = false;
  for (Known& k : known_) {
    CCTVCntrl* cam = k.cam;
    if (!IsAlive(cam->gameObject()) || !cam->detectorT) continue;
    if (Time::time < k.giveUpUntil || cam->detectedPlayer) continue;
    // Only a camera seen lately is on the bot's mind; round a corner it can walk into one.
    if (Time::time - k.seenAt > 6) continue;
    const float keep = ZoneRadius(*cam) + kBodyRadius + margin;
    if (DistanceToSweep(*cam, feet) < keep) {
      // Caught on the strip with the zone coming: back off from it, running.
      const Vector2 off = Flat2(feet) - Flat2(cam->detectorT->position());
      if (glm::length(off) > ZoneRadius(*cam) + kBodyRadius + kEvade) continue;
      const Vector2 dir = glm::length(off) > 1e-3f ? off / glm::length(off) : Vector2(1, 0);
      const Vector3 to = NavGrid::ClosestWalkable(feet + Vector3(dir.x, 0, dir.y) * 2.5f);
      if (!wasEvading)
        Events::Emit("bot", {{"cctv", "back off"}, {"name", cam->gameObject()->name}});
      evading_ = true;
      bot.GoTo(to, true);
      return true;
    }
    // The way's points on the strip, each with how far along the way it lies.
    float travelled = 0, enter = -1;
    std::vector<std::pair<Vector3, float>> onStrip;
    for (size_t s = 0; s + 1 < way.size() && travelled < kLookAhead; ++s) {
      const Vector3 a = way[s], b = way[s + 1];
      const float len = glm::length(Flat2(b) - Flat2(a));
      for (float d = 0; d < len && travelled + d < kLookAhead; d += kStep) {
        const Vector3 p = a + (b - a) * (d / std::max(len, 1e-4f));
        if (DistanceToSweep(*cam, p) >= keep) continue;
        if (enter < 0) enter = travelled + d;
        onStrip.push_back({p, travelled + d});
      }
      travelled += len;
    }
    if (enter < 0 || enter > kEdge) continue;
    const float clear = ZoneRadius(*cam) + kBodyRadius + 0.2f;
    bool safe = true;
    if (k.watched < RoundTime(*cam)) {
      // Not yet watched a whole round: judge by where the zone is now, near the way in.
      const Vector2 zone = Flat2(cam->detectorT->position());
      for (const auto& [p, along] : onStrip)
        if (along - enter < 1.5f) safe = safe && glm::length(Flat2(p) - zone) > clear + 0.3f;
    } else {
      // Safe when the zone, going its round, is clear of each of those points while we pass
      // it: somewhere between running and walking there, with a little slack either side.
      for (size_t i = 0; i < onStrip.size() && safe; i += 2) {
        const auto& [p, along] = onStrip[i];
        const float d = along - enter;
        for (float t = std::max(0.f, d / runSpeed - 0.4f); t <= d / walkSpeed + 0.4f && safe;
             t += 0.15f)
          safe = glm::length(Flat2(p) - Flat2(ZoneIn(*cam, t + 0.2f))) > clear;
      }
    }
    if (safe) continue;
    if (waitingFor_ != cam) {
      waitingFor_ = cam;
      waitSince_ = Time::time;
      ++waits_;
      Events::Emit("bot", {{"cctv", "wait"}, {"name", cam->gameObject()->name}});
    }
    if (Time::time - waitSince_ > maxWait) {
      k.giveUpUntil = Time::time + 20;
      waitingFor_ = nullptr;
      Events::Emit("bot", {{"cctv", "go through"}, {"name", cam->gameObject()->name}});
      continue;
    }
    // Stand at the edge and watch it go by.
    float yawErr = 0, pitchErr = 0;
    bot.input().SetAxes(0, 0);
    bot.input().Release(KeyCode::LeftShift);
    bot.Aim(cam->detectorT->position(), yawErr, pitchErr);
    return true;
  }
  if (waitingFor_) {
    Events::Emit("bot", {{"cctv", "cross"}, {"name", waitingFor_->gameObject()->name}});
    waitingFor_ = nullptr;
  }
  return false;
}

}  // namespace ns
