#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace ns {

class CabinetCntrl;
class JoystickRight;

// The first-person player of a level: a capsule character controller carrying a camera.
// Walks, runs on stamina, looks around, uses what is under the crosshair, carries almond
// water, hides in cabinets, dies, gets teleported. One per level; the last one created wins.
class PlayerCntrl : public Component, public SingleInstance<PlayerCntrl> {
 public:
  // Scene references and tuning.
  Transform* camT = nullptr;  // camera pivot; its local rotation carries the pitch
  Animator* camAnim = nullptr;
  std::array<Camera*, 2> cams{nullptr, nullptr};
  float walkSpeed = 4;  // divided by 100 at creation: distance per physics step
  float runK = 1.5f;
  float sensitivity = 4;
  Vector2 yBorders{0, 0};  // lowest (x) and highest (y) pitch, degrees
  GameObject* mobileControls = nullptr;
  JoystickRight* rightJoystick = nullptr;
  GameObject* interactBtn = nullptr;
  float interactMaxDist = 5;
  std::array<GameObject*, 2> crosshairs{nullptr, nullptr};
  float camLerp = 7;
  Vector3 fovs{60, 60, 60};  // standing, walking, running
  float fovLerpSpeed = 2;
  GameObject* staminaMeterObj = nullptr;
  Image* staminaMeterPP = nullptr;
  std::array<Color, 2> smColors{Color::White(), Color::White()};
  float staminaSpendK = 1;
  float staminaSpendAWK = 0.2f;
  float staminaRecoverStill = 1;
  float staminaRecoverWalk = 0.5f;
  float awTime = 10;
  bool disableRunning = false;
  std::vector<AudioClipPtr> stepClips;
  AudioClipPtr pickupClip, sodaClip, audioGlitchClip;
  AudioSource* heartbeatAudio = nullptr;
  float heartbeatDistance = 30;  // square metres: against the squared distance, 30 is ~5.5 m
  Text* awCounter = nullptr;
  std::array<Transform*, 3> dustFXSpawns{nullptr, nullptr, nullptr};
  float jumpscareTime = 1.5f;
  std::vector<Transform*> spawns;

  static constexpr float UIUpdateThreshold = 0.1f;
  static constexpr float INTERACTION_CHECK_INTERVAL = 0.1f;
  static inline const std::array<std::string, 8> interactionTags{
      "Lever", "Door", "ExitDoor", "RedButton", "AW", "Cabinet", "AWMachine", "Battery"};

  // Movement, look and stamina.
  void RunState(bool state);  // the run button
  void SetSensitivity(float sens);
  void StepSound();

  // Interaction, items and hiding.
  void Interact();
  void AddAW();
  void UseAW();
  void PickUpBattery();
  void InCabinet(CabinetCntrl* locker);
  void ComeOutOfCabinet();
  bool IsInLocker() const { return isInLocker; }
  void SetIsInLocker(bool value);  // also tells the Smiler

  // Control state, death, teleports.
  void SetState(bool controlsEnabled, bool keepUI, bool isInvincible);
  // jumpscarePos may be null when jumpscare is false. A kill while a death runs is ignored.
  void GameOver(Transform* jumpscarePos, bool jumpscare, int deathAnimId);
  void Escaped();
  void TeleportTo(Transform* pos);  // routine "tEnumerator"
  void InstantTeleportTo(const Vector3& destination);
  Transform* GetDustFXSpawn() const;

  // Read by others and by tests.
  bool ControlsEnabled() const { return controlsEnabled; }
  bool IsWalking() const { return isWalking; }
  bool IsRunning() const { return isRunning; }
  bool RunRequest() const { return runRequest; }
  bool IsDead() const { return isDead_; }
  bool IsAWUsed() const { return isAWUsed; }
  float Stamina() const { return stamina; }
  void SetStamina(float s) { stamina = Mathf::Clamp(s, 0.f, 100.f); }
  int AWCount() const { return awCount; }
  float CamX() const { return camX; }
  float CamY() const { return camY; }
  GameObject* InteractObj() const { return interactObj.get(); }
  bool IsMobile() const { return isMobile; }
  CharacterController* Controller() const { return characterController; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void LookControl();
  void InteractionCheck();
  void RefreshInteractState();
  void DropInteractObj();
  void SetHighlight(GameObject* obj, bool on);
  void UpdateStamina(float dt);
  void RefreshStaminaMeter(bool force = false);
  void UpdateFov(float dt);
  void Heartbeat();
  void ApplyView();
  void ResetJoysticksToView();
  void AWTimeout();
  void EnterCabinet(CabinetCntrl* cabinet);
  void LeaveCabinet(CabinetCntrl* cabinet);
  Routine DeathSequence(Transform* jumpscarePos, bool jumpscare, int deathAnimId);
  Routine TeleportSequence(Ref<Transform> pos);

  CharacterController* characterController = nullptr;
  Transform* trans = nullptr;
  AudioSource* walkAudio = nullptr;
  Vector3 movementInput{0};
  bool isMobile = false;
  float camX = 0;
  float camY = 0;
  Ref<GameObject> interactObj;
  float moveSpeed = 0;
  bool isWalking = false;
  bool isRunning = false;
  bool runRequest = false;
  bool controlsEnabled = false;
  bool rotCamJumpscare = false;
  bool isAWUsed = false;
  float stamina = 100;
  int awCount = 0;
  bool playingHeartbeat = false;
  bool firstAw = true;
  bool isInLocker = false;
  Transform* lockerCamPos = nullptr;
  GameObject* canvas = nullptr;
  Quaternion targetJumpscareRot{1, 0, 0, 0};
  float lastStamina = 100;
  bool lastWalkingState = false;
  float _lastInteractionCheck = 0;
  bool _lastInteractState = false;
  uint32_t interactableLayer = 1;
  uint32_t wallLayer = 1;
  uint32_t combinedMask = 1;
  bool isDead_ = false;
  // The run control in toggle mode: flipped by each press, cleared when the player stops.
  bool runToggled_ = false;
  bool toggledRunMoved_ = false;
};

}  // namespace ns
