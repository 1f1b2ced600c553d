#include "game/bot/PlayerBot.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerCntrl.h"

namespace ns {
namespace {

constexpr float kTurnPerFrame = 9;  // degrees: quick, but a hand on a mouse
constexpr float kPitchPerFrame = 5;
constexpr float kUseDistance = 1.4f;       // close enough to the stand point to start using
constexpr float kLookInterval = 0.2f;      // seconds between looks around
constexpr float kMinHiddenTime = 2;        // seconds in a cabinet before thinking of leaving
constexpr float kChaseMemory = 3;          // seconds a sign of the Smiler still means a chase
constexpr float kFleeRepick = 3;           // seconds before another flight point is chosen
constexpr int kUseAttempts = 3;            // failed uses from one spot before moving it
constexpr float kStandJitter = 0.5f;       // metres the stand point moves then, either way
constexpr float kFleePointReached = 1.5f;  // metres
constexpr float kRunBeyond = 10;           // metres to a goal from which the bot runs anyway
constexpr float kLingerAfterPull = 0.5f;   // seconds to watch a lever go down

float YawTo(const Vector3& from, const Vector3& to) {
  return std::atan2(to.x - from.x, to.z - from.z) * Mathf::Rad2Deg;
}

float Flat(const Vector3& a, const Vector3& b) {
  return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

}  // namespace

const char* PlayerBot::StateName(BotState s) {
  switch (s) {
    case BotState::WaitIntro:
      return "WaitIntro";
    case BotState::Explore:
      return "Explore";
    case BotState::ToLever:
      return "ToLever";
    case BotState::ToExit:
      return "ToExit";
    case BotState::ToCabinet:
      return "ToCabinet";
    case BotState::InCabinet:
      return "InCabinet";
    case BotState::Flee:
      return "Flee";
    case BotState::Done:
      return "Done";
  }
  return "?";
}

void PlayerBot::Awake() {
  previous_ = Input::source();
  Input::SetSource(&input_);
  explored_.assign(explorePoints.size(), false);
}

void PlayerBot::OnDestroy() {
  if (Input::source() == &input_) Input::SetSource(previous_);
}

void PlayerBot::SetState(BotState s, const std::string& why) {
  if (s == state_) return;
  state_ = s;
  Events::Emit("bot", {{"state", StateName(s)}, {"why", why}});
}

Vector3 PlayerBot::Feet() const { return player->transform()->position(); }
Vector3 PlayerBot::Eye() const {
  return player->camT ? player->camT->position() : Feet() + Vector3(0, 1.6f, 0);
}
Vector3 PlayerBot::Forward() const {
  return player->camT ? player->camT->forward() : player->transform()->forward();
}

void PlayerBot::AddSkill(std::unique_ptr<BotSkill> skill) {
  if (skill) skills_.push_back(std::move(skill));
}

void PlayerBot::Threat(const Vector3& at, bool mustHide) {
  lastSmilerSign_ = Time::time;
  smilerAt_ = at;
  if (mustHide) {
    mustHide_ = true;
    mustHideAt_ = Time::time;
  }
}

PlayerBot::Known* PlayerBot::Target() {
  if (!targetList_) return targetIdx_ == 0 && exitKnown_ ? &exit_ : nullptr;
  if (targetIdx_ < 0 || targetIdx_ >= int(targetList_->size())) return nullptr;
  return &(*targetList_)[size_t(targetIdx_)];
}

void PlayerBot::SetTarget(std::vector<Known>* list, int idx) {
  if (list != targetList_ || idx != targetIdx_) {
    path_.clear();
    nextPlan_ = 0;
    useAttempts_ = 0;
    useStarted_ = 0;
  }
  targetList_ = list;
  targetIdx_ = idx;
}

bool PlayerBot::AllLeversPulled() const {
  // The subtitles say how many levers are left; the manager holds the same count.
  if (!GameManager::Instance) return false;
  const int target = GameManager::Instance->TargetLeverCount();
  return target > 0 && GameManager::LeverCount >= target;
}

bool PlayerBot::CanSee(const Vector3& eye, const Vector3& forward, const Vector3& point,
                       GameObject* target) const {
  const Vector3 to = point - eye;
  const float dist = glm::length(to);
  if (dist > viewDistance || dist < 1e-3f) return false;
  const Vector3 flatFwd = Vec3::Normalized(Vector3(forward.x, 0, forward.z));
  const Vector3 flatTo = Vec3::Normalized(Vector3(to.x, 0, to.z));
  if (dist > 2.5f && glm::dot(flatFwd, flatTo) < std::cos(viewHalfAngle * Mathf::Deg2Rad))
    return false;
  auto hit = Physics::Raycast(eye, to, dist + 0.5f, LayerMask::GetMask("Default", "Interact"));
  if (!hit) return true;
  if (hit->distance >= dist - 0.4f) return true;
  const GameObject* h = hit->collider ? hit->collider->gameObject() : nullptr;
  for (const Transform* t = h ? &h->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == target) return true;
  return false;
}

void PlayerBot::Observe() {
  const Vector3 eye = Eye();
  const Vector3 fwd = Forward();
  auto remember = [&](std::vector<Known>& list, const char* tag, float standOff, float aimHeight) {
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
      bool known = false;
      for (const Known& k : list) known |= k.obj == g;
      if (known) continue;
      const Vector3 p = g->transform().position();
      const Vector3 aim = aimHeight < 0 ? p : Vector3(p.x, aimHeight, p.z);
      if (!CanSee(eye, fwd, aim, g)) continue;
      Known k;
      k.obj = g;
      k.aim = aim;
      k.stand = NavGrid::ClosestWalkable(p + g->transform().forward() * standOff);
      list.push_back(k);
      Events::Emit("bot", {{"saw", tag}, {"name", g->name}});
    }
  };
  remember(levers_, "Lever", 1.0f, -1);
  remember(cabinets_, "Cabinet", 1.1f, 1.2f);
  if (!exitKnown_) {
    std::vector<Known> tmp;
    remember(tmp, "ExitDoor", 1.2f, 1.3f);
    if (!tmp.empty()) {
      exit_ = tmp.front();
      exitKnown_ = true;
    }
  }
  // A lever whose handle is down (no longer usable) needs nothing more.
  const int interact = LayerMask::NameToLayer("Interact");
  for (Known& k : levers_)
    if (GameObject* lever = k.obj.get(); !k.done && lever && lever->layer != interact &&
                                         Flat(lever->transform().position(), Feet()) < viewDistance)
      k.done = true;
  // Exploration points come into view or get walked past.
  for (size_t i = 0; i < explorePoints.size(); ++i) {
    if (explored_[i]) continue;
    const float d = Flat(explorePoints[i], Feet());
    if (d < 3.f || (d < 7.f && CanSee(eye, fwd, explorePoints[i] + Vector3(0, 1.f, 0), nullptr)))
      explored_[i] = true;
  }
}

bool PlayerBot::SmilerThreat(bool& audible) {
  audible = false;
  bool seen = false;
  const Vector3 fwd = Forward();
  for (GameObject* s : GameObject::FindGameObjectsWithTag("Smiler")) {
    const Vector3 p = s->transform().position();
    const float d = Flat(p, Feet());
    // The chase has its own loud music; its steps and its breathing carry a little way too.
    bool heard = false;
    for (AudioSource* src : s->GetComponentsInChildren<AudioSource>()) {
      if (!src->isPlaying() || !src->clip) continue;
      const bool chase = src->clip->name.find("chase") != std::string::npos;
      if (d < (chase ? hearingDistance : stepHearingDistance)) heard = true;
    }
    // Only a body that is drawn can be seen: a Smiler not yet awake is hidden.
    bool shown = false;
    for (MeshRenderer* r : s->GetComponentsInChildren<MeshRenderer>()) shown |= r->enabled();
    const bool inSight =
        shown && d < hideDistance && CanSee(Eye(), fwd, p + Vector3(0, 1.5f, 0), s);
    if (heard || inSight) smilerAt_ = p;
    audible |= heard;
    seen |= inSight;
  }
  return seen || audible;
}

int PlayerBot::FleePoint() const {
  // Somewhere ahead of us and away from it, not too far to reach.
  const Vector3 me = Feet();
  const Vector3 away = Vec3::Normalized(Vector3(me.x - smilerAt_.x, 0, me.z - smilerAt_.z));
  int best = -1;
  float bestScore = -1e9f;
  for (size_t i = 0; i < explorePoints.size(); ++i) {
    const Vector3& p = explorePoints[i];
    const float d = Flat(p, me);
    if (d < 6 || d > 30) continue;
    const Vector3 dir = Vec3::Normalized(Vector3(p.x - me.x, 0, p.z - me.z));
    const float score = Flat(p, smilerAt_) + 8 * glm::dot(dir, away);
    if (score > bestScore) bestScore = score, best = int(i);
  }
  return best;
}

float PlayerBot::PathLength(const Vector3& from, const Vector3& to) {
  std::vector<Vector3> p;
  if (!NavGrid::FindPath(from, to, p)) return 1e9f;
  float len = 0;
  Vector3 prev = from;
  for (const Vector3& c : p) {
    len += Flat(prev, c);
    prev = c;
  }
  return len;
}

int PlayerBot::NearestOpen(const std::vector<Known>& list, float maxPath) {
  int best = -1;
  float bestLen = maxPath;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].done || !list[i].obj) continue;
    if (Flat(list[i].stand, Feet()) > bestLen) continue;
    const float len = PathLength(Feet(), list[i].stand);
    if (len < bestLen) {
      bestLen = len;
      best = int(i);
    }
  }
  return best;
}

bool PlayerBot::PlanTo(const Vector3& goal) {
  goal_ = goal;
  path_.clear();
  corner_ = 0;
  const bool ok = NavGrid::FindPath(Feet(), goal, path_);
  nextPlan_ = Time::time + 1.5f;
  return ok && !path_.empty();
}

void PlayerBot::Aim(const Vector3& point, float& yawError, float& pitchError) {
  const Vector3 eye = Eye();
  const float yaw = YawTo(eye, point);
  const float pitch = std::atan2(point.y - eye.y, Flat(point, eye)) * Mathf::Rad2Deg;
  yawError = Mathf::DeltaAngle(player->CamX(), yaw);
  pitchError = pitch - player->CamY();
  const float k = 1.f / (0.05f * std::max(0.1f, player->sensitivity));  // degrees to mouse pixels
  input_.MoveMouse({Mathf::Clamp(yawError, -kTurnPerFrame, kTurnPerFrame) * k,
                    Mathf::Clamp(pitchError, -kPitchPerFrame, kPitchPerFrame) * k});
}

void PlayerBot::Steer(const Vector3& toward, bool walk, bool run) {
  const Vector3 eye = Eye();
  const float k = 1.f / (0.05f * std::max(0.1f, player->sensitivity));
  const float yawError = Mathf::DeltaAngle(player->CamX(), YawTo(eye, toward));
  const float pitchError = -player->CamY();  // look ahead, level
  input_.MoveMouse({Mathf::Clamp(yawError, -kTurnPerFrame, kTurnPerFrame) * k,
                    Mathf::Clamp(pitchError, -kPitchPerFrame, kPitchPerFrame) * k});
  const bool go = walk && std::fabs(yawError) < 55;
  float side = 0;
  if (Time::time < unstickUntil_) side = unstickDir_;
  input_.SetAxes(side, go ? 1.f : (side != 0 ? -0.5f : 0.f));
  if (run && go && player->Stamina() > 15)
    input_.Press(KeyCode::LeftShift);
  else
    input_.Release(KeyCode::LeftShift);
}

void PlayerBot::PressInteract() {
  // One press per use: down this frame, up the next.
  if (interactHeld_) return;
  input_.Press(KeyCode::E);
  interactHeld_ = true;
}

bool PlayerBot::UseTarget(const Known& k) {
  float yawErr = 0, pitchErr = 0;
  input_.SetAxes(0, 0);
  input_.Release(KeyCode::LeftShift);
  Aim(k.aim, yawErr, pitchErr);
  if (useStarted_ == 0) useStarted_ = Time::time;
  GameObject* under = player->InteractObj();
  bool onTarget = false;
  for (const Transform* t = under ? &under->transform() : nullptr; t; t = t->parent())
    onTarget |= k.obj == t->gameObject();
  if (onTarget && std::fabs(yawErr) < 12) {
    PressInteract();
    return true;
  }
  if (Time::time - useStarted_ > 3.f) {
    // Could not get it under the crosshair from here: step aside and try again.
    useStarted_ = 0;
    ++useAttempts_;
    unstickUntil_ = Time::time + 0.6f;
    unstickDir_ = Random::value() < 0.5f ? -1.f : 1.f;
  }
  return false;
}

void PlayerBot::ChooseGoal() {
  if (AllLeversPulled()) {
    if (exitKnown_) {
      SetTarget(nullptr, 0);
      SetState(BotState::ToExit, "all levers pulled");
      return;
    }
  } else {
    const int lever = NearestOpen(levers_, 1e8f);
    if (lever >= 0) {
      SetTarget(&levers_, lever);
      SetState(BotState::ToLever, levers_[size_t(lever)].obj->name);
      return;
    }
  }
  // Nothing known to do: walk to the nearest place not seen yet.
  SetTarget(nullptr, -1);
  if (exploreTarget_ < 0 || explored_[size_t(exploreTarget_)]) {
    int best = -1;
    float bestD = 1e9f;
    for (size_t i = 0; i < explorePoints.size(); ++i) {
      if (explored_[i]) continue;
      const float d = Flat(explorePoints[i], Feet()) + Random::Range(0.f, 4.f);
      if (d < bestD) bestD = d, best = int(i);
    }
    if (best < 0) {
      // Seen everything and still short of levers: look again.
      explored_.assign(explorePoints.size(), false);
      best = explorePoints.empty() ? -1 : Random::Range(0, int(explorePoints.size()));
    }
    exploreTarget_ = best;
    path_.clear();
  }
  SetState(BotState::Explore, "searching");
}

void PlayerBot::Update() {
  bool inLocker = false;
  if (!Ready(inLocker)) return;
  const bool threat = LookAndListen();
  if (inLocker) {
    StayHidden();
    return;
  }
  if (state_ == BotState::InCabinet) SetState(BotState::Explore, "calm");
  EscapeSmiler();
  if (state_ != BotState::ToCabinet && state_ != BotState::Flee) ChooseGoal();
  for (const auto& skill : skills_)
    if (skill->Act(*this)) return;
  Pursue(threat);
}

void PlayerBot::Still(bool releaseAll) {
  if (releaseAll) {
    input_.ReleaseAll();
    input_.SetAxes(0, 0);
  } else {
    input_.SetAxes(0, 0);
    input_.Release(KeyCode::LeftShift);
  }
}

bool PlayerBot::Ready(bool& inLocker) {
  input_.Release(KeyCode::E);
  if (interactHeld_) {
    interactHeld_ = false;
    return false;  // let the release be seen before anything else is pressed
  }
  if (!player) {
    player = PlayerCntrl::Instance;
    if (!player) return false;
  }
  if (state_ == BotState::Done || player->IsDead()) {
    Still(true);
    SetState(BotState::Done, "dead");
    return false;
  }
  if (explored_.size() != explorePoints.size()) explored_.assign(explorePoints.size(), false);
  inLocker = player->IsInLocker();
  if (!player->ControlsEnabled() && !inLocker) {
    Still(false);  // the intro, a cabinet's door moving, a teleport: hands off
    return false;
  }
  if (state_ == BotState::WaitIntro) SetState(BotState::Explore, "awake");
  if (Time::time < lingerUntil_) {
    Still(false);
    return false;
  }
  return true;
}

bool PlayerBot::LookAndListen() {
  if (Time::time >= nextLook_) {
    Observe();
    for (const auto& skill : skills_) skill->Observe(*this);
    nextLook_ = Time::time + kLookInterval;
  }
  bool audible = false;
  const bool threat = SmilerThreat(audible);
  if (threat != threatened_) {
    threatened_ = threat;
    Events::Emit("bot", {{"threat", threat}, {"heard", audible}});
  }
  if (threat) lastSmilerSign_ = Time::time;
  if (mustHide_ && Time::time - mustHideAt_ > calmTime) mustHide_ = false;
  return threat;
}

void PlayerBot::StayHidden() {
  input_.SetAxes(0, 0);
  if (state_ != BotState::InCabinet) {
    SetState(BotState::InCabinet, "hidden");
    hiddenSince_ = Time::time;
    leaving_ = false;
  }
  // Out again once it has been quiet for a while; the door takes a moment to open. After the
  // last lever the Smiler hunts to the end and waits outside: only the exit saves us then.
  bool keep = false;
  for (const auto& skill : skills_) keep |= skill->KeepHidden(*this);
  const bool calm = AllLeversPulled() || Time::time - lastSmilerSign_ > calmTime;
  if (!leaving_ && !keep && calm && Time::time - hiddenSince_ > kMinHiddenTime) {
    PressInteract();
    leaving_ = true;
  }
}

void PlayerBot::EscapeSmiler() {
  // A chase before the last lever: hide if a cabinet is close, else run away from it; after
  // the last lever there is no hiding from it, only the exit. A threat seen or heard now is a
  // sign now (LookAndListen), so the time since the last sign covers both.
  const bool chased =
      (!AllLeversPulled() || mustHide_) && Time::time - lastSmilerSign_ < kChaseMemory;
  if (chased && state_ != BotState::ToCabinet) {
    int cab = NearestOpen(cabinets_, mustHide_ ? 1e8f : cabinetReach);
    // Not one that means running into its arms.
    if (cab >= 0 && !mustHide_ &&
        Flat(cabinets_[size_t(cab)].stand, smilerAt_) < Flat(cabinets_[size_t(cab)].stand, Feet()))
      cab = -1;
    if (cab >= 0) {
      SetTarget(&cabinets_, cab);
      SetState(BotState::ToCabinet, "smiler");
    } else if (state_ != BotState::Flee || Time::time >= nextFleePick_) {
      fleeTarget_ = FleePoint();
      nextFleePick_ = Time::time + kFleeRepick;
      SetTarget(nullptr, -1);
      path_.clear();
      SetState(BotState::Flee, "smiler");
    }
  }
  if ((state_ == BotState::ToCabinet || state_ == BotState::Flee) && !chased &&
      Time::time - lastSmilerSign_ > calmTime)
    state_ = BotState::Explore;
}

void PlayerBot::Pursue(bool threat) {
  Known* target = Target();
  Vector3 goal;
  if (target) {
    if (!target->obj) {
      target->done = true;
      return;
    }
    goal = target->stand;
    if (useAttempts_ > kUseAttempts) {
      // Not usable from that spot: try a slightly different one.
      useAttempts_ = 0;
      target->stand = NavGrid::ClosestWalkable(
          target->stand + Vector3(Random::Range(-kStandJitter, kStandJitter), 0,
                                  Random::Range(-kStandJitter, kStandJitter)));
      path_.clear();
    }
    if (Flat(Feet(), goal) < kUseDistance) {
      UseAndLinger(*target);
      return;
    }
  } else if (state_ == BotState::Flee && fleeTarget_ >= 0) {
    goal = explorePoints[size_t(fleeTarget_)];
    if (Flat(goal, Feet()) < kFleePointReached) nextFleePick_ = 0;
  } else if (exploreTarget_ >= 0) {
    goal = explorePoints[size_t(exploreTarget_)];
  } else {
    input_.SetAxes(0, 0);
    return;
  }
  const bool hurry =
      threat || AllLeversPulled() || state_ == BotState::Flee || state_ == BotState::ToCabinet;
  GoTo(goal, hurry || Flat(Feet(), goal) > kRunBeyond);
}

void PlayerBot::UseAndLinger(Known& target) {
  const bool wasLever = targetList_ == &levers_;
  if (!UseTarget(target) || !wasLever) return;
  target.done = true;
  ++pulledCount_;
  lingerUntil_ = Time::time + kLingerAfterPull;
  // In the modes with the Smiler the noise brings it here: get away from the lever.
  if (GameData::data && (GameData::data->gameMode == 1 || GameData::data->gameMode == 3) &&
      !AllLeversPulled()) {
    lastSmilerSign_ = Time::time;
    smilerAt_ = target.obj->transform().position();
  }
  Events::Emit("bot", {{"pulled", target.obj->name}});
}

void PlayerBot::GoTo(const Vector3& goal, bool run) {
  if (path_.empty() || Time::time >= nextPlan_ || glm::length(goal - goal_) > 0.5f) PlanTo(goal);
  while (corner_ < path_.size() && Flat(path_[corner_], Feet()) < 0.45f) ++corner_;
  const Vector3 next = corner_ < path_.size() ? path_[corner_] : goal;

  // Stuck against something: sidestep and plan again.
  if (Time::time >= nextStuckCheck_) {
    if (Flat(stuckRef_, Feet()) < 0.25f && state_ != BotState::WaitIntro) {
      unstickUntil_ = Time::time + 0.5f;
      unstickDir_ = Random::value() < 0.5f ? -1.f : 1.f;
      path_.clear();
    }
    stuckRef_ = Feet();
    nextStuckCheck_ = Time::time + 1.5f;
  }
  Steer(next, true, run);
}

}  // namespace ns
