/*
 * Carries requests from the core code to the menu, platform, player and monster classes, so that
 * callers need not include those. Calls that go through an Instance pointer test it first, and a
 * scene without that object gets a fallback or no effect.
 */
#include "game/core/CoreLinks.h"

#include "engine/platform/Application.h"
#include "game/devices/ExitDoorCntrl.h"
#include "game/effects/BrightnessPP.h"
#include "game/effects/SoundDirector.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/MenuPanel.h"
#include "game/frontend/SettingsPanel.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/platform/HalvornSDK.h"
#include "game/player/JoystickRight.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

// Without the SDK object, done runs before this returns, so the caller's next step still happens.
void CoreLinks::ShowAdThen(std::function<void()> done) {
  if (HalvornSDK::Instance)
    HalvornSDK::Instance->ShowAd(std::move(done));
  else
    done();
}

void CoreLinks::SaveToLeaderboard(int score) {
  if (HalvornSDK::Instance) HalvornSDK::Instance->SaveToLeaderboard(score);
}

// The SDK's answer wins when it exists; the engine's platform check stands in otherwise.
bool CoreLinks::IsMobile() {
  return HalvornSDK::Instance ? HalvornSDK::IsMobile : Application::isMobilePlatform();
}

void CoreLinks::OfferToCloud(const std::string& text) {
  if (HalvornSDK::Instance) HalvornSDK::Instance->SaveData(text);
}

void CoreLinks::RequestCloudCopy() {
  if (HalvornSDK::Instance) HalvornSDK::Instance->LoadData();
}

void CoreLinks::TellMenuDataLoaded() {
  if (MainMenuManager::Instance) MainMenuManager::Instance->DataLoaded(true);
}

bool CoreLinks::MenuPanelTakesEscape() {
  return MenuPanel::AnyOpen() || MenuPanel::EscapeTakenThisFrame();
}

// Both hooks go in before ShowStored, because showing the record runs the control handlers, which
// may call them.
void CoreLinks::HookPauseSettings(SettingsPanel& settings, std::function<bool()> soundAudible) {
  settings.soundAudible = std::move(soundAudible);
  settings.sensitivityChanged = [](float sens) { SetLookSensitivity(sens); };
  settings.ShowStored();
}

void CoreLinks::LowFpsControls(SettingsPanel& settings, Toggle*& fxaa, Dropdown*& textures) {
  fxaa = settings.FXAAToggle;
  textures = settings.textureQualityDropdown;
}

// ForceChase also locks the chase, so the Smiler no longer gives up by time; a disabled Smiler
// ignores the call.
void CoreLinks::LastLeverPulled() {
  SoundDirector::Stinger(SoundDirector::Moment::LastLever);
  if (ExitDoorCntrl::Instance) ExitDoorCntrl::Instance->Activate();
  if (SmilerCntrl::Instance) SmilerCntrl::Instance->ForceChase();
}

void CoreLinks::SetLookSensitivity(float sens) {
  if (PlayerCntrl::Instance) PlayerCntrl::Instance->SetSensitivity(sens);
  if (JoystickRight::Instance) JoystickRight::Instance->sensitivity = sens;
}

// On false, out is left untouched, so the caller must check the result before using it.
bool CoreLinks::PlayerPosition(Vector3& out) {
  if (!PlayerCntrl::Instance) return false;
  out = PlayerCntrl::Instance->transform()->position();
  return true;
}

void CoreLinks::SetPlayerBrightness(float brightness) {
  BrightnessPP::playerBrightness = brightness;
}

}  // namespace ns
