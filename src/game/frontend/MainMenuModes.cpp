/*
 * Starts an open mode after a one-second delay, or offers a locked one for a rewarded ad. PlayGame
 * leaves the wanted id in modeAdsUnlockId, and ConfirmAdsModeUnlock reads it when the ad ends. A
 * rewarded ad unlocks the mode and saves the record but does not start the mode, so the player has
 * to choose it again.
 */
#include "game/frontend/MainMenuManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/core/GameData.h"
#include "game/frontend/MainMenuHelpers.h"
#include "game/frontend/SettingsPanel.h"
#include "game/platform/AdsStickyController.h"
#include "game/platform/HalvornSDK.h"

// Starting a mode, and unlocking a locked one with a rewarded ad.
namespace ns {

using mainmenu::Show;

void MainMenuManager::PlayGame(int modeId) {
  if (!GameData::data) return;
  GameData& d = *GameData::data;
  bool unlocked = modeId >= 0 && modeId < GameData::kModeCount && d.modesUnlocked[modeId];
  if (unlocked || HalvornSDK::IsPromoActive) {
    // A promo gets past the unlocked test and the range check inside it, so the id is checked
    // again before it becomes gameMode.
    if (modeId < 0 || modeId >= GameData::kModeCount) return;
    Show(loadingPanel, true);
    d.gameMode = modeId;
    if (settings) settings->ApplySettings();
    Invoke("LoadLevel", 1, [this] { LoadLevel(); });
  } else if (modeId >= 0 && modeId <= 3) {
    modeAdsUnlockId = modeId;
    Show(adConfirmPanel, true);
  }
}

void MainMenuManager::ConfirmAdsModeUnlock() {
  Show(loadingPanel, true);
  if (!HalvornSDK::Instance) {
    Log::Error("Main menu: no platform facade for the rewarded ad");
    Show(loadingPanel, false);
    Show(adConfirmPanel, false);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  HalvornSDK::Instance->ShowRewarded([this, alive](bool wasRewarded) {
    // The ad may end after the menu is gone; the flag is then false or already freed, and no
    // member may be touched.
    if (alive.expired() || !*alive.lock()) return;
    Show(loadingPanel, false);
    Show(adConfirmPanel, false);
    int id = modeAdsUnlockId;
    if (wasRewarded && GameData::data && id >= 0 && id < GameData::kModeCount) {
      GameData::data->modesUnlocked[id] = true;
      GameData::SaveData();
      if (id < int(modesLockPanels.size())) Show(modesLockPanels[id], false);
    }
  });
}

void MainMenuManager::LoadLevel() {
  if (AdsStickyController::Instance) AdsStickyController::Instance->HideStickyBanner();
  SceneManager::LoadScene(1);
}

}  // namespace ns
