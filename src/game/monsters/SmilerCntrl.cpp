/*
 * Runs the Smiler as a state machine. FixedUpdate watches sight and arrival and asks ChangeState
 * for the next state, which sets up the agent, animation, sound and timers on entry. Start leaves
 * the monster hidden with its agent off until Activate places it and begins the patrol. Trigger
 * contacts only mark a kill as possible, open doors or burst a cabinet; KillPlayer ends the hunt
 * by moving to Disabled.
 */
#include "game/monsters/SmilerCntrl.h"

#include <cmath>

#include "engine/core/ClassState.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Render.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/effects/SoundDirector.h"
#include "game/monsters/FurthestPoint.h"
#include "game/player/CabinetCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

namespace {
[[maybe_unused]] const bool kClassState = ClassState::Keep(SmilerCntrl::Active);
}  // namespace

const char* SmilerCntrl::StateName(AIState s) {
  switch (s) {
    case AIState::Disabled:
      return "Disabled";
    case AIState::Patrolling:
      return "Patrolling";
    case AIState::Waiting:
      return "Waiting";
    case AIState::Alerted:
      return "Alerted";
    case AIState::Chase:
      return "Chase";
    case AIState::FleeAway:
      return "FleeAway";
  }
  return "?";
}

void SmilerCntrl::Awake() { Instance = this; }

void SmilerCntrl::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SmilerCntrl::Start() {
  trans_ = transform();
  agent_ = GetComponent<NavAgent>();
  sfx_ = GetComponent<AudioSource>();
  player_ = PlayerCntrl::Instance ? PlayerCntrl::Instance->transform() : nullptr;
  if (Camera* cam = Camera::main()) playerCam_ = cam->transform();
  Active = false;
  if (model) model->SetActive(false);
  if (blobShadow) blobShadow->SetActive(false);
  if (agent_) agent_->SetEnabled(false);
  // Without game data the mode is -1, so no activation is scheduled here.
  int mode = GameData::data ? GameData::data->gameMode : -1;
  if (mode == 1 || mode == 3) Invoke("Activate", activateTime, [this] { Activate(); });
}

// Falls back to the current player instance when the reference taken in Start yields nothing, for
// instance because no player existed then.
Transform* SmilerCntrl::PlayerTransform() const {
  if (Transform* p = player_.get()) return p;
  return PlayerCntrl::Instance ? PlayerCntrl::Instance->transform() : nullptr;
}

// Guards the methods that index pathPoints, and logs the error a single time however often it is
// asked.
bool SmilerCntrl::HasPathPoints() const {
  if (!pathPoints.empty()) return true;
  if (!reportedNoPoints_) {
    const_cast<SmilerCntrl*>(this)->reportedNoPoints_ = true;
    Log::Error("SmilerCntrl on '" + gameObject()->name + "' has no path points; it stays put");
  }
  return false;
}

void SmilerCntrl::Activate() {
  if (model) model->SetActive(true);
  if (blobShadow) blobShadow->SetActive(true);
  // The Smiler is moved while its agent is still off, so the agent starts from the new spot.
  // Patrolling comes last because it gives the agent a destination.
  if (HasPathPoints()) {
    Transform* p = pathPoints[GetFurthestPoint(PlayerTransform())];
    if (p) trans_->SetPositionAndRotation(p->position(), p->rotation());
  }
  if (agent_) agent_->SetEnabled(true);
  Active = true;
  ChangeState(AIState::Patrolling, false);
}

// A null origin gives index 0, which is valid only for a non-empty list; callers test
// HasPathPoints first.
int SmilerCntrl::GetFurthestPoint(Transform* origin) const {
  return origin ? FurthestPoint(pathPoints, origin->position()) : 0;
}

// Avoids drawing the current point twice running: with 5 points, drawing 2 at point 2 gives 3, and
// drawing 4 at point 4 wraps to 0. With a single point the result is still 0.
int SmilerCntrl::NextPatrolIndex(int draw, int current, int count) {
  if (draw != current) return draw;
  return draw + 1 >= count ? 0 : draw + 1;
}

void SmilerCntrl::MoveToRandomPoint() {
  if (!HasPathPoints()) return;
  int n = int(pathPoints.size());
  int r = NextPatrolIndex(Random::Range(0, n), pathPointId_, n);
  if (agent_) {
    agent_->isStopped = false;
    if (pathPoints[r]) agent_->SetDestination(pathPoints[r]->position());
  }
  pathPointId_ = r;
}

void SmilerCntrl::MoveToFurthestPoint() {
  if (!HasPathPoints()) return;
  int i = GetFurthestPoint(trans_);
  if (agent_ && pathPoints[i]) agent_->SetDestination(pathPoints[i]->position());
  // Remembered so that the patrol following the flight heads for a different point.
  pathPointId_ = i;
}

// Within half a metre counts as arrived, but not while the path is still pending. Without an agent
// the answer is always false.
bool SmilerCntrl::HaveReachedDestination() const {
  return agent_ && agent_->remainingDistance() <= 0.5f && !agent_->pathPending();
}

void SmilerCntrl::SetAgentSpeed(float s) {
  agentSpeed_ = s;
  // The recorded speed drives the agent: a chase at 4.5 m/s catches a player running at 3.
  if (agent_) agent_->speed = s;
}
void SmilerCntrl::SetAnimSpeed(float s) {
  if (anim) anim->speed = s;
}
void SmilerCntrl::SetWalking(bool walking) {
  if (anim) anim->SetBool("IsWalking", walking);
}
void SmilerCntrl::PlayOnce(const AudioClipPtr& clip) {
  if (!sfx_) return;
  sfx_->clip = clip;
  sfx_->loop = false;
  sfx_->Play();
}

// Once the state is locked, only Disabled gets through. The event is sent for a real change only,
// yet the entry work below also runs when the same state is set again, so a second noise replays
// the alert. With ignoreSettings the state is recorded and the agent, animation and sound stay as
// they are.
void SmilerCntrl::ChangeState(AIState newState, bool ignoreSettings) {
  if (newState != AIState::Disabled && stateLocked_) return;
  AIState old = state_;
  state_ = newState;
  if (old != newState)
    Events::Emit("state", {{"object", gameObject()->name}, {"state", StateName(newState)}});
  if (ignoreSettings) return;
  switch (newState) {
    case AIState::Disabled:
      // A chase timer left running would later move the disabled Smiler to FleeAway, since
      // ChangeState does not refuse leaving Disabled.
      if (chaseTimerRunning_) {
        StopRoutine("ChaseTimer");
        chaseTimerRunning_ = false;
      }
      if (agent_) {
        agent_->isStopped = true;
        agent_->SetVelocity(Vec3::zero);
        agent_->SetEnabled(false);
      }
      break;
    case AIState::Patrolling:
      // A timer that ran out by itself leaves its flag set; clearing it here lets the next chase
      // start a new one.
      if (chaseTimerRunning_) {
        StopRoutine("ChaseTimer");
        chaseTimerRunning_ = false;
      }
      if (agent_) agent_->isStopped = false;
      SetAgentSpeed(normalSpeed);
      SetAnimSpeed(normalAnimSpeed);
      MoveToRandomPoint();
      SetWalking(true);
      break;
    case AIState::Waiting:
      if (agent_) agent_->isStopped = true;
      SetAnimSpeed(1);
      SetWalking(false);
      StartRoutine("WaitingTimer", WaitingTimer());
      PlayOnce(idleClip);
      break;
    case AIState::Alerted:
      if (agent_) agent_->isStopped = false;
      SetAgentSpeed(alertedSpeed);
      SetAnimSpeed(alertedAnimSpeed);
      SetWalking(true);
      PlayOnce(idleClip);
      break;
    case AIState::Chase:
      // Setting Chase again keeps the running timer, so the chase is not prolonged.
      if (!chaseTimerRunning_) {
        StartRoutine("ChaseTimer", ChaseTimer());
        chaseTimerRunning_ = true;
      }
      if (agent_) agent_->isStopped = false;
      SetAgentSpeed(chaseSpeed);
      SetAnimSpeed(chaseAnimSpeed);
      SetWalking(true);
      if (sfx_) {
        sfx_->clip = chaseClip;
        sfx_->loop = true;
        sfx_->Play();
      }
      if (glitchLink) glitchLink(0.5f, 0.1f, 0.5f);
      if (GameManager::Instance) GameManager::Instance->PlaySFX(camGlitchClip);
      SoundDirector::Stinger(SoundDirector::Moment::ChaseStart);
      break;
    case AIState::FleeAway:
      if (agent_) agent_->isStopped = false;
      SetAgentSpeed(fleeSpeed);
      SetAnimSpeed(fleeAnimSpeed);
      MoveToFurthestPoint();
      SetWalking(true);
      if (sfx_) sfx_->Stop();
      break;
  }
}

Routine SmilerCntrl::WaitingTimer() {
  co_await WaitSeconds(Random::Range(waitingTime.x, waitingTime.y));
  // This timer is not stopped when the wait is cut short by a noise or a sighting, so it must
  // check that the Smiler is still waiting.
  if (state_ == AIState::Waiting) ChangeState(AIState::Patrolling, false);
}

Routine SmilerCntrl::ChaseTimer() {
  co_await WaitSeconds(chaseTime);
  // After ForceChase the lock refuses this change and the chase goes on without a time limit.
  ChangeState(AIState::FleeAway, false);
}

// Casts a ray between points sightHeight above both positions and accepts only a hit on the target
// itself, so an obstacle in front or a distance beyond visionDistance means unseen. The locker
// test applies to the player alone.
bool SmilerCntrl::CheckVisibility(Transform* target, bool isPlayer) const {
  if (!target || !trans_) return false;
  if (isPlayer && PlayerCntrl::Instance && PlayerCntrl::Instance->IsInLocker()) return false;
  Vector3 lift(0, sightHeight, 0);
  Vector3 from = trans_->position() + lift;
  Vector3 dir = target->position() + lift - from;
  auto hit = Physics::Raycast(from, dir, visionDistance, raycastLayerMask);
  return hit && hit->transform == target;
}

bool SmilerCntrl::CheckHearing(Transform* target) const {
  return target && trans_ &&
         Vec3::Distance(trans_->position(), target->position()) <= hearingDistance;
}

void SmilerCntrl::SoundReaction(Transform* soundTransform, bool checkDistance) {
  if (state_ == AIState::Disabled || state_ == AIState::Chase || state_ == AIState::FleeAway)
    return;
  if (!soundTransform) return;
  if (checkDistance && !CheckHearing(soundTransform)) return;
  ChangeState(AIState::Alerted, false);
  // Alerted sets no destination of its own, so the sound's position is given here, after the state
  // change has released the agent.
  if (agent_) agent_->SetDestination(soundTransform->position());
}

void SmilerCntrl::FixedUpdate() {
  Transform* player = PlayerTransform();
  switch (state_) {
    case AIState::Disabled:
      break;
    case AIState::Patrolling:
      if (HaveReachedDestination()) ChangeState(AIState::Waiting, false);
      // Tested even if the line above has just begun a wait, so arriving does not delay noticing
      // the player.
      if (CheckVisibility(player, true)) ChangeState(AIState::Chase, false);
      break;
    case AIState::Waiting:
      if (CheckVisibility(player, true)) ChangeState(AIState::Chase, false);
      break;
    case AIState::Alerted:
      if (CheckVisibility(player, true))
        ChangeState(AIState::Chase, false);
      else if (HaveReachedDestination())
        ChangeState(AIState::Waiting, false);
      break;
    case AIState::Chase:
      if (agent_ && player) agent_->SetDestination(player->position());
      // A kill needs both contact and a clear line of sight, so touching the player through a wall
      // or while they are in a locker is not enough.
      if (killSheduled_ && CheckVisibility(player, true)) KillPlayer();
      // KillPlayer on the line above disables the agent; without the enabled() test this block
      // could reset the attack's animation speed to 1.
      if (agent_ && agent_->enabled() && HaveReachedDestination()) {
        SetAnimSpeed(1);
        SetWalking(false);
      }
      break;
    case AIState::FleeAway:
      if (HaveReachedDestination()) ChangeState(AIState::Patrolling, false);
      break;
  }
}

void SmilerCntrl::OnTriggerEnter(Collider& other) {
  if (state_ == AIState::Disabled) return;
  if (other.CompareTag("Player")) {
    killSheduled_ = true;
  } else if (other.CompareTag("Door")) {
    if (doorLink) doorLink(other, trans_, true);
  } else if (other.CompareTag("Cabinet") && sawPlayerInLocker_) {
    auto* cabinet = other.gameObject()->GetComponent<CabinetCntrl>();
    if (cabinet && cabinet->PlayerInside()) {
      cabinet->BurstOpen();
      // This delayed kill skips the contact and sight tests that FixedUpdate makes.
      Invoke("KillPlayer", 0.5f, [this] { KillPlayer(); });
    }
  }
}

void SmilerCntrl::OnTriggerExit(Collider& other) {
  if (other.CompareTag("Player")) {
    killSheduled_ = false;
  } else if (other.CompareTag("Door") && state_ != AIState::Chase) {
    if (doorLink) doorLink(other, trans_, false);
  }
}

namespace {

// The dying player's camera turns to the killer's face. A killer out of sight there (round a
// pillar or a cabinet's side after a burst) would make a death from nowhere: it steps into view
// first, in front of the player if the view is clear there, else to one side. Without any clear
// spot it stays where it is.
void StepIntoView(Transform* self, Transform* eye, Transform* face, uint32_t mask) {
  if (!self || !eye || !face) return;
  const Vector3 from = eye->position();
  // A point is clear when nothing in the mask lies between it and the eye; a point practically at
  // the eye has no direction to cast along and counts as clear.
  auto clear = [&](const Vector3& to) {
    const Vector3 d = to - from;
    const float len = Vec3::Magnitude(d);
    return len < 1e-4f || !Physics::Raycast(from, d, len, mask);
  };
  if (clear(face->position())) return;
  const Vector3 oldPos = self->position();
  const Quaternion oldRot = self->rotation();
  Vector3 ahead = eye->forward();
  ahead.y = 0;
  // Looking straight up or down leaves almost no horizontal direction, so a fixed one is used.
  if (Vec3::SqrMagnitude(ahead) < 1e-6f) ahead = Vec3::forward;
  ahead = Vec3::Normalized(ahead);
  constexpr float kReach = 1.2f, kBody = 0.35f, kChest = 1.2f;
  for (float turn : {0.f, 45.f, -45.f, 90.f, -90.f, 135.f, -135.f, 180.f}) {
    const Vector3 dir = Quat::Euler(0, turn, 0) * ahead;
    // The spot lies 1.2 from the eye horizontally at the Smiler's own height: an eye at x 2, z 3
    // looking along +x puts the first try at x 3.2, z 3.
    const Vector3 feet(from.x + dir.x * kReach, oldPos.y, from.z + dir.z * kReach);
    self->SetPosition(feet);
    self->LookAt(Vector3(from.x, feet.y, from.z));
    // The first test reaches 0.35 past the feet, 1.55 from the eye, to leave room for the body.
    // The face is read again because the move may have carried it along.
    if (clear(feet + Vector3(0, kChest, 0) + dir * kBody) && clear(face->position())) return;
  }
  self->SetPositionAndRotation(oldPos, oldRot);
}

}  // namespace

void SmilerCntrl::KillPlayer() {
  // Comes first so that the agent is off before the transform is moved by hand; a locked chase
  // lets Disabled through.
  ChangeState(AIState::Disabled, false);
  Transform* look = playerCam_.get();
  if (!look) look = PlayerTransform();
  if (look && trans_) {
    StepIntoView(trans_, look, jumpscarePoint, raycastLayerMask);
    // The target takes the Smiler's own height, so it turns without tilting; if both share the
    // same spot there is no direction to face and the turn is skipped.
    Vector3 target(look->position().x, trans_->position().y, look->position().z);
    if (Vec3::SqrMagnitude(target - trans_->position()) > 1e-8f) trans_->LookAt(target);
  }
  if (PlayerCntrl::Instance) PlayerCntrl::Instance->GameOver(jumpscarePoint, true, 0);
  SetWalking(false);
  SetAnimSpeed(1.25f);
  if (anim) anim->Play("Attack");
  PlayOnce(jumpscareClip);
}

void SmilerCntrl::PlayerInLocker(bool inLocker) {
  // Leaving the locker during a chase forgets the sighting, so a later cabinet contact does not
  // burst it open.
  if (state_ == AIState::Chase && !inLocker) sawPlayerInLocker_ = false;
}

void SmilerCntrl::CheckLockerVisibility(Transform* locker) {
  // Asked also before the Smiler's Start: take the transform now.
  if (!trans_) trans_ = transform();
  // Passes false because the player may already be inside, where the player test would always
  // answer unseen.
  sawPlayerInLocker_ = CheckVisibility(locker, false);
}

void SmilerCntrl::ForceChase() {
  if (state_ == AIState::Disabled) return;
  ChangeState(AIState::Chase, false);
  // Locked only after the change, as the lock would otherwise refuse the chase itself.
  stateLocked_ = true;
}

void SmilerCntrl::ForceFlee() {
  if (state_ == AIState::Disabled) return;
  // Stopped first, or the old timer could run out later and force a second flight.
  if (chaseTimerRunning_) {
    StopRoutine("ChaseTimer");
    chaseTimerRunning_ = false;
  }
  ChangeState(AIState::FleeAway, false);
}

void SmilerCntrl::StepSound() {
  if (!walkAudio || stepClips.empty()) return;
  walkAudio->PlayOneShot(stepClips[Random::Range(0, int(stepClips.size()))]);
}

}  // namespace ns
