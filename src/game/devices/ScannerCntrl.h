#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/UI.h"

namespace ns {

// One lever shown on the radar.
struct LeverMark {
  Ref<Transform> objT;
  GameObject* markObj = nullptr;
  RectTransform* markT = nullptr;
};

// The hand-held scanner: raised and lowered with X, a radar of the monsters nearby (and of the
// levers and the exit when asked), a clock and a battery that drains while the radar works.
class ScannerCntrl : public Component, public SingleInstance<ScannerCntrl> {
 public:
  static constexpr int kMonsterSlots = 3;  // Smiler, Statue, Smiling

  float rotSpeed = 1;
  GameObject* model = nullptr;
  // Index 0 the Smiler, 1 the Statue, 2 the Smiling; a missing one stays null.
  std::array<Ref<Transform>, kMonsterSlots> monsters{};
  Text* timeTxt = nullptr;
  Text* batteryTxt = nullptr;
  Image* batteryPP = nullptr;
  float timeUpdatePeriod = 30;
  RectTransform* radarGradient = nullptr;
  float radarGradientRotSpeed = 1;
  std::array<RectTransform*, kMonsterSlots> enemyMarks{};
  RectTransform* exitMark = nullptr;
  std::array<Image*, kMonsterSlots> enemyMarkImgs{};
  Vector2 markRadiusRange{10, 100};
  float maxEnemyDistance = 100;
  float markColorLerp = 1;
  float batteryWasteK = 0.5f;
  float batteryUpdatePeriod = 10;
  GameObject* scannerUI = nullptr;
  GameObject* lowBatteryMessage = nullptr;
  std::function<GameObject*()> leverMarkTemplate;
  Transform* markParent = nullptr;
  AudioClipPtr beepClip, activateClip, deactivateClip;

  // Whether each monster is in the level now, by the same index as `monsters`. A monster whose
  // class is not in the game yet has no flag and is never shown.
  static std::array<const bool*, kMonsterSlots> monsterActive;

  void EnableExitMark(Transform* exit);
  void AddLeverToMarkList(Transform* lever);
  void RemoveLeverFromMarkList(Transform* lever);
  void ToggleState() { SetState(!isActive); }
  void SetState(bool state);
  void ForceState(bool state);
  void SetLockState(bool state) { lockState = state; }
  void Recharge();
  // Handlers of the animation events.
  void AnimEnd() { lockState = false; }
  void ShowModel();
  void HideModel();

  // Places a mark on the radar for a target at the squared horizontal distance markDist; for a
  // monster (enemyId 0..2) it also sets how often that monster beeps.
  void UpdateMarkPos(Transform* target, RectTransform* markT, float markDist, int enemyId);
  void UpdateTime();
  void UpdateBatteryCharge();
  static std::string FormatClock(int hours, int minutes);

  bool IsActive() const { return isActive; }
  bool IsLocked() const { return lockState; }
  bool BatteryActive() const { return batteryActive; }
  float BatteryCharge() const { return batteryCharge; }
  void SetBatteryCharge(float v);
  const std::array<float, kMonsterSlots>& BeepDelay() const { return beepDelay; }
  const std::vector<LeverMark>& LeverMarks() const { return leverMarks; }
  bool ExitMarkEnabled() const { return exitMarkEnabled; }
  Transform* PlayerCam() const { return playerCam; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  float SqrFlatDistanceToCam(const Vector3& p) const;
  void EmitState(const char* action) const;

  Transform* playerCam = nullptr;
  Transform* trans = nullptr;
  AudioSource* sfx = nullptr;
  Animator* anim = nullptr;
  std::array<float, kMonsterSlots> prevBeepTime{0, 0, 0};
  std::array<float, kMonsterSlots> beepDelay{1, 1, 1};
  float batteryCharge = 100;
  bool isActive = false;
  bool lockState = true;
  bool batteryActive = true;
  Ref<Transform> exit;
  std::vector<LeverMark> leverMarks;
  bool exitMarkEnabled = false;
};

}  // namespace ns
