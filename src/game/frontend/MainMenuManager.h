#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"
#include "game/frontend/TextAsset.h"

namespace ns {

class TipsText;
class MenuStatueCntrl;

// Scene 0: shows the saved progress, starts and unlocks modes, holds the settings, statistics,
// best times, update notes and the version, and runs the menu's idle glitches. A new menu
// destroys the object of the registered one and takes its place.
class MainMenuManager : public Component, public SingleInstance<MainMenuManager> {
 public:
  GameObject* loadingPanel = nullptr;
  Text* versionTxt = nullptr;
  std::string devChannelURL;
  TextAssetPtr updateNotesData;
  std::vector<GameObject*> modesLockPanels;
  std::vector<GameObject*> modesCompleteIcons;
  Toggle* showTargetsToggle = nullptr;
  GameObject* adConfirmPanel = nullptr;
  TipsText* tipsTxt = nullptr;
  Button* moreGamesBtn = nullptr;
  Button* quitBtn = nullptr;
  GameObject* updateNotesPanel = nullptr;
  GameObject* saveDataPortedLabel = nullptr;
  GameObject* disableVHSConfirmPanel = nullptr;
  GameObject* showTargetsConfirmPanel = nullptr;
  Text* updateNotesTxt = nullptr;
  Text* statsTxt = nullptr;
  Text* speedrunStatsTxt = nullptr;
  Slider* sensitivitySlider = nullptr;
  Toggle* soundToggle = nullptr;
  Dropdown* languageDropdown = nullptr;
  Dropdown* textureQualityDropdown = nullptr;
  Toggle* FXAAToggle = nullptr;
  Toggle* vhsToggle = nullptr;
  GameObject* forceLowTexturesLabel = nullptr;
  AudioSource* clickAudio = nullptr;
  Vector2 vhsRandTime{1, 2};      // min, max seconds
  Vector2 vhsRandDuration{1, 2};  // min, max seconds
  bool _betaTesting = false;
  GameObject* _betaTestingPanel = nullptr;
  MenuStatueCntrl* menuStatue = nullptr;
  // Stands in for the VHS overlay's glitch when set (duration, shake delay, shake amplitude);
  // unset, the menu glitches the live overlay.
  std::function<void(float, float, float)> glitch;

  int modeAdsUnlockId = -1;
  bool unsavedSettings = false;
  bool initializing = true;

  // Called by GameData once the record is ready (firstTime), and by the menu itself.
  void DataLoaded(bool firstTime);
  // Handlers of the menu's controls.
  void PlayGame(int modeId);
  void ConfirmAdsModeUnlock();
  void LoadLevel();
  void DevLinkLoaded();
  void MoreGames();
  void DevChannel();
  void ChangeSensitivity(float sens);
  void ChangeSoundState(bool state);
  void ForceChangeLang(int langId);
  void ChangeTextureQuality(int quality);
  void ToggleShowTargets(bool show);
  void ConfirmShowTargets(bool confirmed);
  void ToggleFXAA(bool val);
  void ToggleVHS(bool val);
  void ConfirmDisableVHS(bool confirmed);
  void ApplySettings();
  void RefreshSettings();
  void TranslateDropdowns();
  void UpdateUpdateNotes();
  void PlayClickOption();
  void UpdateStats();
  void QuitTheGame();
  // Hooks the settings controls above to their handlers (and the click sound); the scene
  // builder calls it once the references are set.
  void BindControls();

  static std::string TimeToString(int64_t time);
  static std::string MetersToString(int meters);
  // "v." + version + platform suffix + test-build suffix.
  static std::string VersionLine(const std::string& version, bool browser, bool beta, bool isRus);
  static std::string StatsText(bool isRus);
  static std::string SpeedrunText(bool isRus);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Routine VHSGlitchTimer();
  void WriteVersionLine();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ns
