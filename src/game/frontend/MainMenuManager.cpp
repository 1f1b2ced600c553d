/*
 * Brings the menu up and keeps it running. Start frees the cursor, chooses how the saved record
 * reaches the screen, then shows the banner, fades in and starts the glitch loop. Update answers
 * Escape beside that loop, which reads the VHS setting afresh in each round.
 */
#include "game/frontend/MainMenuManager.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/core/BlackPanel.h"
#include "game/core/GameData.h"
#include "game/effects/VHSOverlay.h"
#include "game/frontend/MainMenuHelpers.h"
#include "game/frontend/MenuPanel.h"
#include "game/frontend/MenuStatueCntrl.h"
#include "game/platform/AdsStickyController.h"
#include "game/platform/HalvornSDK.h"

// The menu's life: start-up, Escape to quit and the idle glitches. Its other rooms: formatting
// (MainMenuFormat.cpp), the record on screen (MainMenuData.cpp), modes (MainMenuModes.cpp), links
// (MainMenuLinks.cpp) and the settings hook (MainMenuSettings.cpp).
namespace ns {

using mainmenu::IsBrowser;
using mainmenu::Show;

void MainMenuManager::Awake() { RegisterReplaceOld(this); }

void MainMenuManager::OnDestroy() {
  // A replaced menu is no longer Instance, so destroying it leaves the new menu's registration
  // alone. The alive flag is cleared either way, because the settings and rewarded-ad callbacks
  // test it before they touch the menu.
  if (Instance == this) {
    CancelInvoke();
    Unregister(this);
  }
  *alive_ = false;
}

void MainMenuManager::Start() {
  HookSettings();
  Application::SetTargetFrameRate(60);
  Cursor::lockState = CursorLockMode::None;
  Cursor::visible = true;
  Show(_betaTestingPanel, _betaTesting);
  if (moreGamesBtn) {
    moreGamesBtn->interactable = !HalvornSDK::DevLink.empty();
    Show(moreGamesBtn->gameObject(), IsBrowser());
  }
  if (quitBtn) Show(quitBtn->gameObject(), !IsBrowser());

  // A record already in memory is shown at once, and the editor loads it here; elsewhere the
  // loading panel covers the wait for it.
  if (GameData::dataLoaded) {
    DataLoaded(false);
  } else if (Application::isEditor()) {
    GameData::LoadData();
  } else {
    Show(loadingPanel, true);
  }

  if (auto* banner = AdsStickyController::Instance) {
    banner->ShowStickyBanner();
    banner->MoveBanner(false);
  }
  if (BlackPanel::Instance) BlackPanel::Instance->FadeOut(1);
  StartRoutine("VHSGlitchTimer", VHSGlitchTimer());
}

void MainMenuManager::Update() {
  if (!Input::GetKeyDown(KeyCode::Escape) || IsBrowser()) return;
  // Escape first leaves an open panel; only from the bare menu does it quit.
  if (MenuPanel::AnyOpen() || MenuPanel::EscapeTakenThisFrame()) return;
  QuitTheGame();
}

Routine MainMenuManager::VHSGlitchTimer() {
  for (;;) {
    co_await WaitSeconds(Random::Range(vhsRandTime.x, vhsRandTime.y));
    // With VHS off the round ends here, without a pose change, and a new wait begins; switching it
    // on needs no restart of the loop.
    if (!GameData::data || !GameData::data->vhsEnabled) continue;
    float duration = Random::Range(vhsRandDuration.x, vhsRandDuration.y);
    float shakeDelay = Random::Range(0.2f, 0.4f);
    float shakeAmplitude = Random::Range(0.4f, 0.8f);
    if (glitch)
      glitch(duration, shakeDelay, shakeAmplitude);
    else if (VHSOverlay::Instance)
      VHSOverlay::Instance->Glitch(duration, shakeDelay, shakeAmplitude);
    // The pose changes halfway through the glitch: a duration of 1.6 seconds gives a wait of 0.8.
    co_await WaitSeconds(duration * 0.5f);
    if (menuStatue) menuStatue->ChangePose();
  }
}

}  // namespace ns
