/*
 * Runs a hunter as a cycle of random pauses and chases. Start opens the first pause when the game
 * mode is not 0; a delayed StartChase ends it by moving the object to a spawn point and switching
 * on its agent. FixedUpdate then steers at the player, while Update moves the chase on to its
 * close stage, which never falls back to the first. ChaseEnd returns to the pause and queues the
 * next chase, whereas KillPlayer leaves the state Disabled and queues nothing.
 */
#include "game/monsters/SmilingCntrl.h"

#include "engine/core/ClassState.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/SubtitleCntrl.h"
#include "game/effects/FakeRealtimeLightning.h"
#include "game/monsters/FurthestPoint.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

namespace {
[[maybe_unused]] const bool kClassState = ClassState::Keep(SmilingCntrl::Active);
}  // namespace

using S = SmilingCntrl::SmilingAIState;

const char* SmilingCntrl::StateName(SmilingAIState s) {
  switch (s) {
    case S::Disabled:
      return "Disabled";
    case S::Timeout:
      return "Timeout";
    case S::Chase:
      return "Chase";
    case S::Nearby:
      return "Nearby";
  }
  return "?";
}

void SmilingCntrl::Awake() { Instance = this; }

void SmilingCntrl::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SmilingCntrl::Start() {
  trans_ = transform();
  agent_ = GetComponent<NavAgent>();
  sfx_ = GetComponent<AudioSource>();
  player_ = PlayerCntrl::Instance ? PlayerCntrl::Instance->transform() : nullptr;
  Active = false;
  if (model) model->SetActive(false);
  if (agent_) agent_->SetEnabled(false);
  // Without game data the mode counts as 0, which leaves the state Disabled: no pause is queued,
  // and StartChase refuses to run.
  const int mode = GameData::data ? GameData::data->gameMode : 0;
  if (mode != 0) {
    SetState(S::Timeout);
    ScheduleChase();
  }
}

Transform* SmilingCntrl::PlayerTransform() const {
  if (Transform* p = player_.get()) return p;
  return PlayerCntrl::Instance ? PlayerCntrl::Instance->transform() : nullptr;
}

void SmilingCntrl::SetState(SmilingAIState s) {
  if (s == state_) return;
  state_ = s;
  Events::Emit("state", {{"object", gameObject()->name}, {"state", StateName(s)}});
}

void SmilingCntrl::ScheduleChase() {
  Invoke("StartChase", Random::Range(chaseTimeoutRand.x, chaseTimeoutRand.y),
         [this] { StartChase(); });
}

void SmilingCntrl::Play(const AudioClipPtr& clip) {
  if (!sfx_) return;
  sfx_->clip = clip;
  sfx_->Play();
}

void SmilingCntrl::PlayAnim(const char* name) {
  if (anim) anim->Play(name);
}

void SmilingCntrl::StartChase() {
  if (state_ != S::Timeout) return;
  // A hidden player gains a whole new pause: with the default range, one that runs out after 40
  // seconds is followed by 30 to 60 more. The state stays Timeout, so the next call still passes
  // the guard above.
  if (PlayerCntrl::Instance && PlayerCntrl::Instance->IsInLocker()) {
    ScheduleChase();
    return;
  }
  if (model) model->SetActive(true);
  Transform* player = PlayerTransform();
  if (spawnPoints.empty()) {
    if (!reportedNoPoints_) {
      reportedNoPoints_ = true;
      Log::Error("SmilingCntrl on '" + gameObject()->name +
                 "' has no spawn points; it comes from where it stands");
    }
  } else if (player) {
    // The list is not empty here, so there is a point to pick; a null entry leaves the object
    // where it stands. The agent is enabled only after this move.
    if (Transform* p = spawnPoints[size_t(FurthestPoint(spawnPoints, player->position()))])
      trans_->SetPositionAndRotation(p->position(), p->rotation());
  }
  if (agent_) {
    agent_->SetEnabled(true);
    agent_->isStopped = false;
    agent_->speed = chaseSpeed;
  }
  Active = true;
  SetState(S::Chase);
  Play(chaseClip);
  PlayAnim("Chase");
  if (FakeRealtimeLightning::Instance) FakeRealtimeLightning::Instance->StartBlinking();
  if (SubtitleCntrl::Instance)
    SubtitleCntrl::Instance->ShowSubtitle(
        Subtitle("О нет! Мне нужно прятаться... Быстро!", "Oh no! I need to hide... Quickly!", 4),
        true);
}

void SmilingCntrl::Update() {
  if (state_ != S::Chase || !trans_) return;
  Transform* player = PlayerTransform();
  // Both values are squared metres: a player 3 m east and 1 m north gives 9 + 1 = 10, which just
  // meets the default limit.
  if (player && GameManager::FastDistance(trans_->position(), player->position()) <= nearbyDistance)
    SwitchToNearby();
}

void SmilingCntrl::SwitchToNearby() {
  if (state_ != S::Chase) return;
  if (agent_) agent_->speed = nearbySpeed;
  SetState(S::Nearby);
  Play(nearbyClip);
  PlayAnim("Nearby");
}

void SmilingCntrl::FixedUpdate() {
  if (!Hunting() || !agent_) return;
  if (Transform* player = PlayerTransform()) agent_->SetDestination(player->position());
}

void SmilingCntrl::OnTriggerEnter(Collider& other) {
  if (Hunting() && other.CompareTag("Player")) KillPlayer();
}

void SmilingCntrl::KillPlayer() {
  // Leaving the hunting states first makes later touches, FixedUpdate and ChaseEnd do nothing, so
  // the kill happens once and the model stays visible.
  SetState(S::Disabled);
  if (agent_) {
    agent_->isStopped = true;
    agent_->SetVelocity(Vec3::zero);
    agent_->SetEnabled(false);
  }
  // Face the dying player where it stopped, so the grin is what they see.
  if (Transform* look = PlayerTransform(); look && trans_) {
    const Vector3 target(look->position().x, trans_->position().y, look->position().z);
    // The target is at the object's own height, so it turns without tilting. The limit is a
    // squared length: within 0.1 mm there is no usable direction.
    if (Vec3::SqrMagnitude(target - trans_->position()) > 1e-8f) trans_->LookAt(target);
  }
  if (PlayerCntrl::Instance) PlayerCntrl::Instance->GameOver(jumpscarePoint, true, 0);
  if (sfx_) {
    sfx_->clip = jumpscareClip;
    sfx_->loop = false;
    sfx_->Play();
  }
  PlayAnim("Attack");
  if (FakeRealtimeLightning::Instance) FakeRealtimeLightning::Instance->StopBlinking();
}

void SmilingCntrl::ChaseEnd() {
  // Outside a hunt this does nothing, so hiding or teleporting during a pause adds no second timer
  // to the one already running.
  if (!Hunting()) return;
  if (model) model->SetActive(false);
  if (agent_) agent_->SetEnabled(false);
  if (sfx_) sfx_->Stop();
  Active = false;
  SetState(S::Timeout);
  ScheduleChase();
  if (FakeRealtimeLightning::Instance) FakeRealtimeLightning::Instance->StopBlinking();
}

void SmilingCntrl::PlayerInLocker() { ChaseEnd(); }
void SmilingCntrl::PlayerTeleported() { ChaseEnd(); }

}  // namespace ns
