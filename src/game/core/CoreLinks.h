#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UI.h"

namespace ns {

class SettingsPanel;

// What the saved record, the settings and the level manager need from the subsystems above
// core: the platform facade, the main menu, the devices, monsters, player and screen effects.
// Declared here so that core includes nothing above itself; the calls are made in one place,
// src/game/links/CoreLinks.cpp, which may include any game folder. A call whose component is
// missing is skipped, or answers the fallback named beside it.
class CoreLinks {
 public:
  // Platform facade.
  // Shows a paced interstitial, then runs `done`; without a facade `done` runs at once.
  static void ShowAdThen(std::function<void()> done);
  static void SaveToLeaderboard(int score);
  // The facade's device flag; without a facade, the platform kind.
  static bool IsMobile();
  // Offers the record's text for a cloud copy.
  static void OfferToCloud(const std::string& text);
  // Asks for the cloud copy; its answer comes later through GameData::CloudDataLoaded.
  static void RequestCloudCopy();

  // Main menu: the record is ready to show.
  static void TellMenuDataLoaded();
  // A menu panel answers Escape this frame (an open panel, or one that already took it).
  static bool MenuPanelTakesEscape();
  // The pause screen's settings (the menu's panel): sound heard only while `soundAudible`,
  // sensitivity to the player, then the stored values shown.
  static void HookPauseSettings(SettingsPanel& settings, std::function<bool()> soundAudible);
  // The controls the low frame rate fallbacks turn down.
  static void LowFpsControls(SettingsPanel& settings, Toggle*& fxaa, Dropdown*& textures);

  // Level: the last lever is down (stinger, the exit door opens, the Smiler gives chase).
  static void LastLeverPulled();
  static void SetLookSensitivity(float sens);
  // The player's position, when there is a player.
  static bool PlayerPosition(Vector3& out);

  // Screen effects: the player's brightness factor.
  static void SetPlayerBrightness(float brightness);
};

}  // namespace ns
