#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"

namespace ns {

// The monster of the Classic and Hardcore modes: patrols its path points, waits, goes to the
// sounds of levers and camera alarms, sees the player along a clear line, chases, kills on
// contact or by bursting the cabinet it saw the player enter, and flees after a chase.
class SmilerCntrl : public Component {
 public:
  enum class AIState : int32_t { Disabled = 0, Patrolling, Waiting, Alerted, Chase, FleeAway };
  static const char* StateName(AIState s);

  // Scene references and tuning.
  std::vector<Transform*> pathPoints;
  GameObject* model = nullptr;
  GameObject* blobShadow = nullptr;
  Animator* anim = nullptr;
  AudioSource* walkAudio = nullptr;
  float visionDistance = 15;   // metres, the sight ray's length
  float hearingDistance = 30;  // metres, straight line (not squared)
  float normalSpeed = 3;       // metres per second, the nav agent's speed in each state
  float alertedSpeed = 3.5f;
  float chaseSpeed = 4.5f;
  float fleeSpeed = 4.5f;
  float normalAnimSpeed = 1.5f;  // playback rate of the walk, 1 as authored
  float alertedAnimSpeed = 2;
  float chaseAnimSpeed = 2.5f;
  float fleeAnimSpeed = 2.5f;
  float chaseTime = 15;       // seconds of game time a chase lasts unless renewed
  Vector2 waitingTime{0, 0};  // seconds at a patrol point, both ends possible
  float activateTime = 1;     // seconds of game time from the level's start
  uint32_t raycastLayerMask = LayerMask::DefaultRaycastLayers;
  Transform* jumpscarePoint = nullptr;
  AudioClipPtr chaseClip;
  AudioClipPtr idleClip;
  AudioClipPtr jumpscareClip;
  AudioClipPtr camGlitchClip;
  std::vector<AudioClipPtr> stepClips;
  // Our objects stand on their feet: the sight ray runs this high above both ends, so that it
  // travels at chest height rather than along the floor.
  float sightHeight = 1;  // metres

  static inline SmilerCntrl* Instance = nullptr;
  // True from the first activation on, for the rest of the level.
  static inline bool Active = false;

  // Links to components that live elsewhere, skipped while unset: a door opened (true) or
  // closed for the monster, found from the collider that touched the trigger volume; the
  // screen glitch at the start of a chase.
  static inline std::function<void(Collider& door, Transform* sender, bool open)> doorLink;
  static inline std::function<void(float duration, float shakeDelay, float shakeAmplitude)>
      glitchLink;

  // Operations others call.
  void SoundReaction(Transform* soundTransform, bool checkDistance);
  void ForceChase();
  void PlayerInLocker(bool inLocker);
  void CheckLockerVisibility(Transform* locker);
  void ForceFlee();
  void StepSound();

  void ChangeState(AIState newState, bool ignoreSettings = false);
  bool CheckVisibility(Transform* targetTransform, bool isPlayer) const;
  bool CheckHearing(Transform* targetTransform) const;
  int GetFurthestPoint(Transform* origin) const;
  bool HaveReachedDestination() const;
  void KillPlayer();
  void Activate();

  // The patrol's choice: a draw equal to the current index moves on to the next, wrapping.
  static int NextPatrolIndex(int draw, int current, int count);

  AIState state() const { return state_; }
  int pathPointId() const { return pathPointId_; }
  float agentSpeed() const { return agentSpeed_; }
  bool stateLocked() const { return stateLocked_; }
  bool chaseTimerRunning() const { return chaseTimerRunning_; }
  bool sawPlayerInLocker() const { return sawPlayerInLocker_; }
  bool killSheduled() const { return killSheduled_; }
  Transform* trans() const { return trans_; }
  NavAgent* agent() const { return agent_; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDestroy() override;

 private:
  void MoveToRandomPoint();
  void MoveToFurthestPoint();
  void SetAgentSpeed(float s);
  void SetAnimSpeed(float s);
  void SetWalking(bool walking);
  void PlayOnce(const AudioClipPtr& clip);
  Routine WaitingTimer();
  Routine ChaseTimer();
  Transform* PlayerTransform() const;
  bool HasPathPoints() const;

  NavAgent* agent_ = nullptr;
  AudioSource* sfx_ = nullptr;
  Ref<Transform> player_;
  Ref<Transform> playerCam_;
  Transform* trans_ = nullptr;
  AIState state_ = AIState::Disabled;
  int pathPointId_ = -1;
  float agentSpeed_ = 0;
  bool stateLocked_ = false;
  bool chaseTimerRunning_ = false;
  bool sawPlayerInLocker_ = false;
  bool killSheduled_ = false;
  bool reportedNoPoints_ = false;
};

}  // namespace ns
