/*
 * DataLoaded is the entry point once the saved record is ready: it handles a version change first,
 * then fills the panels, settings and texts from the record, and last obeys a launch option that
 * asks for a level. The smaller methods rewrite single texts in the current language and skip
 * labels that are not set. Without a record DataLoaded logs an error and leaves the rest
 * untouched.
 */
#include "game/frontend/MainMenuManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/GameData.h"
#include "game/core/Language.h"
#include "game/frontend/MainMenuHelpers.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/TipsText.h"
#include "game/platform/HalvornSDK.h"

// The saved record on screen: locks, completions, settings, version, notes and statistics.
namespace ns {

using mainmenu::IsBrowser;
using mainmenu::Show;

void MainMenuManager::DataLoaded(bool firstTime) {
  Show(loadingPanel, false);
  if (firstTime && HalvornSDK::Instance) HalvornSDK::Instance->GameInitialized();
  if (!GameData::data) {
    Log::Error("Main menu: no saved record to show");
    return;
  }
  GameData& d = *GameData::data;

  const std::string version = Application::version();
  if (d.prevGameVersion != version) {
    // The fresh record that replaced a damaged one has no version either: it was reset, not
    // carried over, and the player is told so.
    const bool damaged = GameData::damagedOnLoad;
    if (!damaged)
      Log::Info("Save data ported from " + Log::Outside(d.prevGameVersion) + " to " + version);
    // Stored and saved right away, so the notes and the label appear on the first load under a new
    // version and not on the next one.
    d.prevGameVersion = version;
    GameData::SaveData();
    Show(updateNotesPanel, true);
    Show(damaged ? saveDataDamagedLabel : saveDataPortedLabel, true);
  }

  for (size_t i = 0; i < modesLockPanels.size(); ++i) {
    // A mode the record has no entry for counts as locked, and below as not completed, so more
    // panels than entries do no harm.
    bool unlocked = i < d.modesUnlocked.size() && d.modesUnlocked[i];
    Show(modesLockPanels[i], !unlocked);
  }
  for (size_t i = 0; i < modesCompleteIcons.size(); ++i) {
    bool completed = i < d.modesCompleted.size() && d.modesCompleted[i];
    Show(modesCompleteIcons[i], completed);
  }

  // The settings are hooked up before their stored values are shown.
  HookSettings();
  if (settings) settings->ShowStored();
  if (GameData::data) AudioListener::volume = GameData::data->soundEnabled ? 1.f : 0.f;

  WriteVersionLine();
  if (tipsTxt) tipsTxt->UpdateTip();
  UpdateUpdateNotes();

  auto& launch = LaunchOptions::Get();
  if (launch.mode) {
    // Straight into the level for --mode, whatever the mode's lock; once per run.
    int mode = *launch.mode;
    // Cleared before the range check, so an invalid mode is used up as well and coming back to the
    // menu does not start the level again.
    launch.mode.reset();
    if (mode >= 0 && mode < GameData::kModeCount) {
      Show(loadingPanel, true);
      GameData::data->gameMode = mode;
      Invoke("LoadLevel", 1, [this] { LoadLevel(); });
    }
  }
}

void MainMenuManager::WriteVersionLine() {
  if (versionTxt)
    versionTxt->SetText(
        VersionLine(Application::version(), IsBrowser(), _betaTesting, Language::IsRus));
}

void MainMenuManager::UpdateUpdateNotes() {
  if (!updateNotesData || !updateNotesTxt) return;
  const std::string& t = updateNotesData->text;
  size_t amp = t.find('&');
  // The text must hold exactly one ampersand, Russian before it and English after it. With none,
  // or with two or more, the label keeps what it had.
  if (amp == std::string::npos || t.find('&', amp + 1) != std::string::npos) return;
  updateNotesTxt->SetText(Language::IsRus ? t.substr(0, amp) : t.substr(amp + 1));
}

void MainMenuManager::UpdateStats() {
  if (statsTxt) statsTxt->SetText(StatsText(Language::IsRus));
  // Both texts are built anew from the record on each call, so call this again after the counts or
  // the language change.
  if (speedrunStatsTxt) speedrunStatsTxt->SetText(SpeedrunText(Language::IsRus));
}

}  // namespace ns
