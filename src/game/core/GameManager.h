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

class SettingsPanel;

// Runs one level from its start to its end: levers, completion timer, periodic save, pause,
// in-level settings, low frame rate fallbacks, and the way out (won, dead, back to the menu).
// A new instance destroys the object of the registered one and takes its place.
class GameManager : public Component, public SingleInstance<GameManager> {
 public:
  // Scene references.
  GameObject* pausePanel = nullptr;
  std::vector<GameObject*> keyTips;
  AudioSource* sfx = nullptr;
  AudioClipPtr exitDoorClip;
  AudioClipPtr leverClip;
  Text* timerTxt = nullptr;
  // The pause screen's settings (the same panel as the menu's).
  SettingsPanel* settings = nullptr;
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

  // Leaves for the main menu; from the pause panel too, which it closes first.
  void ToMainMenuRequest();
  void LowFPSDetected();

  static std::string GetGameModeName(int gameMode, bool isRus);
  static std::string ParseTime(int64_t time);
  // Squared distance in the horizontal plane; kept for callers that know it by this name,
  // Vec3::SqrFlatDistance is the one to use.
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

  bool isMobile = false;
  bool isPaused = false;
  bool pauseLocked = true;
  AudioSource* ambienceAudio = nullptr;
  int targetLeverCount = 0;
  int lowFpsAction = 0;
  int focusListener_ = 0;
  // Lets late control and focus notifications see that this manager is gone.
  std::shared_ptr<GameManager*> alive_ = std::make_shared<GameManager*>(this);
};

}  // namespace ns
