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
class SettingsPanel;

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
  GameObject* adConfirmPanel = nullptr;
  TipsText* tipsTxt = nullptr;
  Button* moreGamesBtn = nullptr;
  Button* quitBtn = nullptr;
  GameObject* updateNotesPanel = nullptr;
  GameObject* saveDataPortedLabel = nullptr;
  // Shown instead of the ported label when the stored record was damaged and kept aside.
  GameObject* saveDataDamagedLabel = nullptr;
  Text* updateNotesTxt = nullptr;
  Text* statsTxt = nullptr;
  Text* speedrunStatsTxt = nullptr;
  // The settings (the same panel as the pause screen's).
  SettingsPanel* settings = nullptr;
  Vector2 vhsRandTime{1, 2};      // min, max seconds
  Vector2 vhsRandDuration{1, 2};  // min, max seconds
  bool _betaTesting = false;
  GameObject* _betaTestingPanel = nullptr;
  MenuStatueCntrl* menuStatue = nullptr;
  // Stands in for the VHS overlay's glitch when set (duration, shake delay, shake amplitude);
  // unset, the menu glitches the live overlay.
  std::function<void(float, float, float)> glitch;

  int modeAdsUnlockId = -1;

  // Called by GameData once the record is ready (firstTime), and by the menu itself.
  void DataLoaded(bool firstTime);
  // Handlers of the menu's controls.
  void PlayGame(int modeId);
  void ConfirmAdsModeUnlock();
  void LoadLevel();
  void DevLinkLoaded();
  void MoreGames();
  void DevChannel();
  void UpdateUpdateNotes();
  void UpdateStats();
  void QuitTheGame();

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
  void HookSettings();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ns
