#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"

namespace ns {

// The monster of every mode but Practice that breaks in at random: after a pause it shows up at
// the spawn point furthest from the player, the lights start to flicker, and it runs at the
// player along the nav path, faster and louder once close. Only a cabinet or a teleport ends the
// chase: it vanishes and the next pause begins. Contact kills.
class SmilingCntrl : public Component {
 public:
  enum class SmilingAIState : int32_t { Disabled = 0, Timeout, Chase, Nearby };
  static const char* StateName(SmilingAIState s);

  // Scene references and tuning.
  std::vector<Transform*> spawnPoints;
  GameObject* model = nullptr;
  float chaseSpeed = 10;  // metres per second, the nav agent's speed in each state
  float nearbySpeed = 10;
  Vector2 chaseTimeoutRand{30, 60};  // seconds, both ends possible
  // Square metres: compared with the squared horizontal distance, 10 switches at about 3.16 m.
  float nearbyDistance = 10;
  Transform* jumpscarePoint = nullptr;
  AudioClipPtr chaseClip;
  AudioClipPtr nearbyClip;
  AudioClipPtr jumpscareClip;
  // Plays "Chase", "Nearby" and "Attack" with the states, when set.
  Animator* anim = nullptr;

  static inline SmilingCntrl* Instance = nullptr;
  // True while it is out hunting; stays true after the kill.
  static inline bool Active = false;

  // Operations others call.
  void PlayerInLocker();
  void PlayerTeleported();

  void StartChase();
  void ChaseEnd();
  void KillPlayer();

  SmilingAIState state() const { return state_; }
  NavAgent* agent() const { return agent_; }
  Transform* trans() const { return trans_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnDestroy() override;

 private:
  void SetState(SmilingAIState s);
  void ScheduleChase();
  void SwitchToNearby();
  void Play(const AudioClipPtr& clip);
  void PlayAnim(const char* name);
  bool Hunting() const {
    return state_ == SmilingAIState::Chase || state_ == SmilingAIState::Nearby;
  }
  Transform* PlayerTransform() const;

  NavAgent* agent_ = nullptr;
  AudioSource* sfx_ = nullptr;
  Ref<Transform> player_;
  Transform* trans_ = nullptr;
  SmilingAIState state_ = SmilingAIState::Disabled;
  bool reportedNoPoints_ = false;
};

}  // namespace ns
