#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

namespace ns {

// Runs one level from its start to its end: levers, completion timer, periodic save, pause,
// in-level settings, low frame rate fallbacks, and the way out (won, dead, back to the menu).
// A new instance destroys the object of the registered one and takes its place.
//
// The settings controls below are hooked to the settings operations by the manager itself when
// it starts; a scene builder only has to set the references.
class GameManager : public Component, public SingleInstance<GameManager> {
 public:
  // Scene references.
  GameObject* pausePanel = nullptr;
  std::vector<GameObject*> keyTips;
  AudioSource* sfx = nullptr;
  AudioClipPtr exitDoorClip;
  AudioClipPtr leverClip;
  Text* timerTxt = nullptr;
  Slider* sensitivitySlider = nullptr;
  Toggle* soundToggle = nullptr;
  Dropdown* languageDropdown = nullptr;
  Dropdown* textureQualityDropdown = nullptr;
  Toggle* FXAAToggle = nullptr;
  Toggle* vhsToggle = nullptr;
  GameObject* disableVHSConfirmPanel = nullptr;
  GameObject* forceLowTexturesLabel = nullptr;
  AudioSource* clickAudio = nullptr;
  GameObject* loadingPanel = nullptr;
  // Tuning.
  float saveDataCooldown = 45;

  // Seconds of the current level and levers pulled in it; read by the result scenes.
  static inline int64_t CompletionTime = 0;
  static inline int LeverCount = 0;

  // Counts a pulled lever; true when it was the last one.
  bool LeverActivated();
  void LevelCompleted();
  void GameOver();
  void PauseState(bool state);
  void PauseLockState(bool lockState);
  void PlaySFX(const AudioClipPtr& sfxClip);
  float GetAmbienceVolume() const;
  void SetAmbienceVolume(float volume);

  // In-level settings, run by the pause panel's controls.
  void ChangeSensitivity(float sens);
  void ChangeSoundState(bool state);
  void ForceChangeLang(int langId);
  void ChangeTextureQuality(int quality);
  void ToggleFXAA(bool val);
  void ToggleVHS(bool val);
  void ConfirmDisableVHS(bool confirmed);
  void ApplySettings();
  void PlayClickOption();

  void ToMainMenuRequest();
  void LowFPSDetected();

  static std::string GetGameModeName(int gameMode, bool isRus);
  static std::string ParseTime(int64_t time);
  // Squared distance in the horizontal plane; heights are ignored.
  static float FastDistance(const Vector3& pos1, const Vector3& pos2);

  bool IsPaused() const { return isPaused; }
  bool IsPauseLocked() const { return pauseLocked; }
  int TargetLeverCount() const { return targetLeverCount; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void CompletionTimer();
  void SaveGameDataTimer();
  void ToMainMenu();
  void ApplyImageSettings();
  void TranslateDropdowns();
  void WireControls();

  bool isMobile = false;
  bool isPaused = false;
  bool pauseLocked = true;
  AudioSource* ambienceAudio = nullptr;
  int targetLeverCount = 0;
  bool unsavedSettings = false;
  int lowFpsAction = 0;
  bool initializing = true;
  bool controlsWired_ = false;
  int focusListener_ = 0;
  // Lets late control and focus notifications see that this manager is gone.
  std::shared_ptr<GameManager*> alive_ = std::make_shared<GameManager*>(this);
};

}  // namespace ns
