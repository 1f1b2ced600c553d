#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"

namespace ns {

// The monster of the "Don't blink" and Hardcore modes. It moves only while nobody watches it:
// while part of it lies in the camera's view, a ray from the camera reaches one of its check
// points and the player's eyes are open, it stands frozen. Unwatched, it walks at the player
// and takes a new pose now and then. A clear line between camera and figure in any direction
// starts the chase and the forced blinking; after a while it vanishes the next moment nobody
// watches, and comes back later at the spawn point furthest from the player. It kills by
// touch, but only while unwatched or while the player blinks.
class StatueCntrl : public Component {
 public:
  enum class StatueAIState : int32_t { Disabled = 0, Timeout, Search, Chase };
  static const char* StateName(StatueAIState s);
  static constexpr int kPoseCount = 14;

  // Scene references and tuning.
  std::vector<Transform*> spawnPoints;
  GameObject* model = nullptr;
  MeshRenderer* modelRenderer = nullptr;
  GameObject* blobShadow = nullptr;
  Animator* anim = nullptr;
  std::vector<Transform*> raycastPoints;
  AudioSource* walkAudio = nullptr;
  float searchSpeed = 5;  // metres per second, the nav agent's speed in each state
  float chaseSpeed = 10;
  float blinkSpeed = 25;             // while the player's eyes are shut
  float poseChangeDelay = 2;         // seconds of game time between poses
  Vector2 chaseTime{10, 15};         // seconds a chase lasts, both ends possible
  Vector2 chaseTimeoutRand{30, 60};  // seconds between chases, both ends possible
  uint32_t raycastLayerMask = LayerMask::DefaultRaycastLayers;
  Transform* jumpscarePoint = nullptr;
  std::vector<AudioClipPtr> walkClips;
  std::vector<AudioClipPtr> killClips;

  static inline StatueCntrl* Instance = nullptr;
  // True from each appearance to the end of that chase; the kill leaves it as it is.
  static inline bool Active = false;
  // Opens the door found from the collider that touched the trigger volume; skipped while
  // unset.
  static inline std::function<void(Collider& door, Transform* sender, bool open)> doorLink;

  // Operations others call.
  void PlayerBlinking(bool blinking);
  void PlayerTeleported();

  void StartSearch();
  void StartChase();
  void ChaseTimeout();
  void ChaseEnd();
  bool CheckPlayerRaycast(Transform* rp) const;
  bool CheckPlayerLook();
  int GetFurthestPoint(Transform* origin) const;
  void KillPlayer();

  StatueAIState state() const { return state_; }
  bool isPlayerRaycast() const { return isPlayerRaycast_; }
  bool isPlayerLooking() const { return isPlayerLooking_; }
  bool isPlayerBlinking() const { return isPlayerBlinking_; }
  float nextPoseChangeTime() const { return nextPoseChangeTime_; }
  bool despawnSheduled() const { return despawnSheduled_; }
  bool killSheduled() const { return killSheduled_; }
  bool frozen() const { return agent_ && agent_->isStopped; }
  NavAgent* agent() const { return agent_; }
  Transform* trans() const { return trans_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDestroy() override;

 private:
  void SetState(StatueAIState s);
  void Show(bool shown);
  void ScheduleSearch();
  void ComputeFrustum();
  Transform* PlayerTransform() const;
  Camera* MainCamera() const;

  NavAgent* agent_ = nullptr;
  Ref<Transform> player_;
  Ref<Transform> playerCam_;
  Transform* trans_ = nullptr;
  mutable Ref<Camera> cam_;
  StatueAIState state_ = StatueAIState::Disabled;
  bool isPlayerRaycast_ = false;
  bool isPlayerLooking_ = false;
  bool isPlayerBlinking_ = false;
  float nextPoseChangeTime_ = 0;
  bool despawnSheduled_ = false;
  bool killSheduled_ = false;
  std::array<Plane, 6> frustumPlanes_{};
  bool hasFrustum_ = false;  // computed since the latest appearance
};

}  // namespace ns
