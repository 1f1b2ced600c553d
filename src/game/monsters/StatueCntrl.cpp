/*
 * Drives a statue that closes in on the player only while it is not being watched. Start queues
 * the first search in modes 2 and 3; StartSearch makes the statue appear, a clear line to the
 * camera turns the search into a chase, and ChaseEnd hides it and queues the next search.
 * FixedUpdate makes the decisions: touches and the chase timer only set flags, which it acts on
 * when the statue is free to move. Update refreshes the camera volume for that test and handles
 * footsteps and the danger level. KillPlayer ends the cycle, as it queues nothing.
 */
#include "game/monsters/StatueCntrl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassState.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/effects/SoundDirector.h"
#include "game/monsters/BlinkMeter.h"
#include "game/monsters/FurthestPoint.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

namespace {
[[maybe_unused]] const bool kClassState = ClassState::Keep(StatueCntrl::Active);
}  // namespace

const char* StatueCntrl::StateName(StatueAIState s) {
  switch (s) {
    case StatueAIState::Disabled:
      return "Disabled";
    case StatueAIState::Timeout:
      return "Timeout";
    case StatueAIState::Search:
      return "Search";
    case StatueAIState::Chase:
      return "Chase";
  }
  return "?";
}

void StatueCntrl::Awake() { Instance = this; }

void StatueCntrl::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void StatueCntrl::Start() {
  trans_ = transform();
  agent_ = GetComponent<NavAgent>();
  player_ = PlayerCntrl::Instance ? PlayerCntrl::Instance->transform() : nullptr;
  Camera* cam = Camera::main();
  cam_ = cam;
  playerCam_ = cam ? cam->transform() : nullptr;
  Active = false;
  Show(false);
  if (agent_) agent_->SetEnabled(false);
  // Missing game data gives -1, which matches no mode, so the statue stays Disabled and hidden.
  const int mode = GameData::data ? GameData::data->gameMode : -1;
  if (mode == 2 || mode == 3) {
    SetState(StatueAIState::Timeout);
    ScheduleSearch();
  }
}

void StatueCntrl::SetState(StatueAIState s) {
  if (s == state_) return;
  state_ = s;
  Events::Emit("state", {{"object", "Statue"}, {"state", StateName(s)}});
}

void StatueCntrl::Show(bool shown) {
  if (model) model->SetActive(shown);
  if (blobShadow) blobShadow->SetActive(shown);
}

void StatueCntrl::ScheduleSearch() {
  Invoke("StartSearch", Random::Range(chaseTimeoutRand.x, chaseTimeoutRand.y),
         [this] { StartSearch(); });
}

Transform* StatueCntrl::PlayerTransform() const {
  if (Transform* p = player_.get()) return p;
  return PlayerCntrl::Instance ? PlayerCntrl::Instance->transform() : nullptr;
}

Camera* StatueCntrl::MainCamera() const {
  if (Camera* c = cam_.get()) return c;
  Camera* c = Camera::main();
  cam_ = c;
  return c;
}

void StatueCntrl::StartSearch() {
  if (state_ != StatueAIState::Timeout) return;
  Show(true);
  if (spawnPoints.empty()) {
    Log::Error("StatueCntrl on '" + gameObject()->name +
               "' has no spawn points; it appears where it stands");
  } else if (Transform* p = spawnPoints[size_t(GetFurthestPoint(PlayerTransform()))]) {
    trans_->SetPositionAndRotation(p->position(), p->rotation());
  }
  // A view volume from before the pause says nothing about where the camera looks now.
  hasFrustum_ = false;
  if (agent_) {
    agent_->SetEnabled(true);
    agent_->speed = searchSpeed;
  }
  Active = true;
  SetState(StatueAIState::Search);
}

// Without an origin the first point is taken, so the list must not be empty; StartSearch checks
// that before calling.
int StatueCntrl::GetFurthestPoint(Transform* origin) const {
  return origin ? FurthestPoint(spawnPoints, origin->position()) : 0;
}

void StatueCntrl::StartChase() {
  if (state_ != StatueAIState::Search) return;
  if (agent_) agent_->speed = chaseSpeed;
  SetState(StatueAIState::Chase);
  Invoke("ChaseTimeout", Random::Range(chaseTime.x, chaseTime.y), [this] { ChaseTimeout(); });
  if (BlinkMeter::Instance) BlinkMeter::Instance->Activate();
  SoundDirector::Stinger(SoundDirector::Moment::ChaseStart);
}

// Only asks for the end: FixedUpdate carries it out once the statue is unfrozen, so one that is
// stared at outlasts its chase time.
void StatueCntrl::ChaseTimeout() { despawnSheduled_ = true; }

void StatueCntrl::ChaseEnd() {
  // A search is not cut short: a teleport during it changes nothing here.
  if (state_ != StatueAIState::Chase) return;
  Show(false);
  if (agent_) agent_->SetEnabled(false);
  // Gone from the player's side: a touch from before must not kill at the next appearance,
  // far away (a player made untouchable by a teleport never leaves the volume).
  killSheduled_ = false;
  Active = false;
  SetState(StatueAIState::Timeout);
  ScheduleSearch();
  if (BlinkMeter::Instance) BlinkMeter::Instance->Deactivate();
}

// Closed eyes lift the freeze in FixedUpdate and set their own speed; once they open, the speed
// returns to that of the chase, or to searchSpeed in any other state.
void StatueCntrl::PlayerBlinking(bool blinking) {
  isPlayerBlinking_ = blinking;
  if (!agent_) return;
  agent_->speed = blinking ? blinkSpeed : state_ == StatueAIState::Chase ? chaseSpeed : searchSpeed;
}

void StatueCntrl::PlayerTeleported() { ChaseEnd(); }

void StatueCntrl::ComputeFrustum() {
  if (Camera* c = MainCamera()) {
    frustumPlanes_ = c->FrustumPlanes();
    hasFrustum_ = true;
  }
}

void StatueCntrl::Update() {
  if (state_ == StatueAIState::Search || state_ == StatueAIState::Chase) ComputeFrustum();

  const bool moving = agent_ && agent_->enabled() && !agent_->isStopped;
  if (walkAudio) {
    // A new clip is drawn only when the last one has finished, so a walk is a chain of random
    // clips; a freeze or a disabled agent cuts it off.
    if (moving && !walkAudio->isPlaying() && !walkClips.empty()) {
      walkAudio->clip = walkClips[size_t(Random::Range(0, int(walkClips.size())))];
      walkAudio->Play();
    } else if (!moving && walkAudio->isPlaying()) {
      walkAudio->Stop();
    }
  }

  if (state_ == StatueAIState::Chase) {
    SoundDirector::ReportDanger(1);
  } else if (state_ == StatueAIState::Search) {
    if (Transform* p = PlayerTransform()) {
      const float d = std::sqrt(GameManager::FastDistance(trans_->position(), p->position()));
      // Peaks at 0.6, below the 1 of a chase: at 10 m it is 0.6 * (1 - 10 / 25) = 0.36, and from
      // 25 m on it is 0. The root above is needed because FastDistance is squared.
      SoundDirector::ReportDanger(0.6f * std::clamp(1.f - d / 25.f, 0.f, 1.f));
    }
  }
}

bool StatueCntrl::CheckPlayerRaycast(Transform* rp) const {
  if (!rp) return false;
  Transform* eye = playerCam_.get();
  if (!eye) {
    Camera* c = MainCamera();
    if (!c) return false;
    eye = c->transform();
    const_cast<StatueCntrl*>(this)->playerCam_ = eye;
  }
  const Vector3 from = eye->position();
  const Vector3 v = rp->position() - from;
  const float d = Vec3::Magnitude(v);
  if (d < 0.1f) return true;
  const Vector3 dir = d > 0.00001f ? v / d : Vec3::zero;
  auto hit = Physics::Raycast(from, dir, d, raycastLayerMask);
  // The ray ends at the point, so whatever the mask includes on the way hides it; only a hit on
  // the statue's own transform counts.
  return hit && hit->transform == trans_;
}

bool StatueCntrl::CheckPlayerLook() {
  // Between an appearance and the next frame no view volume exists yet: take the camera's as
  // it is now rather than guess. With no camera at all, nobody is watching.
  if (!hasFrustum_) ComputeFrustum();
  if (!hasFrustum_ || !modelRenderer) return false;
  // The box can pass this test from behind a wall, which is why FixedUpdate also asks for a clear
  // ray.
  return GeometryUtility::TestPlanesAABB(frustumPlanes_, modelRenderer->bounds());
}

void StatueCntrl::FixedUpdate() {
  if (state_ != StatueAIState::Search && state_ != StatueAIState::Chase) return;
  Transform* player = PlayerTransform();
  if (agent_ && player) agent_->SetDestination(player->position());

  isPlayerRaycast_ = false;
  for (Transform* rp : raycastPoints)
    if (CheckPlayerRaycast(rp)) isPlayerRaycast_ = true;
  isPlayerLooking_ = CheckPlayerLook();

  // Freezing takes all three: a clear ray, the box in view and open eyes. With a clear ray but the
  // camera turned away, the statue keeps moving.
  const bool stopped = isPlayerRaycast_ && isPlayerLooking_ && !isPlayerBlinking_;
  if (agent_) agent_->isStopped = stopped;
  if (!stopped) {
    if (Time::time > nextPoseChangeTime_) {
      if (anim) anim->Play("Pose_" + std::to_string(Random::Range(0, kPoseCount)));
      nextPoseChangeTime_ = Time::time + poseChangeDelay;
    }
    // Vanishing comes before killing: if both flags are set in a chase, ChaseEnd clears the kill
    // and the player gets away. While the statue is frozen, neither flag is acted on.
    if (despawnSheduled_) {
      despawnSheduled_ = false;
      ChaseEnd();
      return;
    }
    if (killSheduled_) {
      killSheduled_ = false;
      KillPlayer();
      return;
    }
  } else if (agent_) {
    agent_->SetVelocity(Vec3::zero);
  }
  // The ray alone starts the chase, even if the camera faces away or the statue is frozen in this
  // step.
  if (isPlayerRaycast_ && state_ == StatueAIState::Search) StartChase();
}

void StatueCntrl::OnTriggerEnter(Collider& other) {
  if (state_ != StatueAIState::Search && state_ != StatueAIState::Chase) return;
  if (other.CompareTag("Player")) {
    // The touch only marks a kill; leaving the volume before the statue is free to move cancels
    // it.
    killSheduled_ = true;
  } else if (other.CompareTag("Door")) {
    if (doorLink) doorLink(other, trans_, true);
  }
}

void StatueCntrl::OnTriggerExit(Collider& other) {
  if (other.CompareTag("Player")) killSheduled_ = false;
}

void StatueCntrl::KillPlayer() {
  // Set first, so that FixedUpdate and new touches stop acting; a ChaseTimeout still pending then
  // sets a flag without effect.
  SetState(StatueAIState::Disabled);
  if (agent_) {
    agent_->isStopped = true;
    agent_->SetVelocity(Vec3::zero);
    agent_->SetEnabled(false);
  }
  if (Transform* eye = playerCam_.get(); eye && trans_) {
    const Vector3 target(eye->position().x, trans_->position().y, eye->position().z);
    if (Vec3::SqrMagnitude(target - trans_->position()) > 1e-8f) trans_->LookAt(target);
  }
  if (anim) anim->Play("Pose_13");
  SoundDirector::Stinger(SoundDirector::Moment::Death);
  if (PlayerCntrl::Instance) PlayerCntrl::Instance->GameOver(jumpscarePoint, true, 1);
  if (GameManager::Instance && !killClips.empty())
    GameManager::Instance->PlaySFX(killClips[size_t(Random::Range(0, int(killClips.size())))]);
}

}  // namespace ns
