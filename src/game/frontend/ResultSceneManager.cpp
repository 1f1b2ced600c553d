/*
 * Carries the player from a result screen to the next scene. Both requests go through Leave, which
 * accepts the first one, raises the loading panel and runs the rest after the ad, or at once
 * without a platform facade. That rest waits one second and loads scene 1 for a retry or scene 0
 * for the menu.
 */
#include "game/frontend/ResultSceneManager.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/UINavigation.h"
#include "game/core/BlackPanel.h"
#include "game/platform/AdsStickyController.h"
#include "game/platform/HalvornSDK.h"

namespace ns {

void ResultSceneManager::PrepareScreen() {
  Application::SetTargetFrameRate(60);
  Cursor::lockState = CursorLockMode::None;
  Cursor::visible = true;
}

void ResultSceneManager::RevealScreen(bool bannerOnTop) {
  if (auto* banner = AdsStickyController::Instance) {
    banner->ShowStickyBanner();
    banner->MoveBanner(bannerOnTop);
  }
  if (BlackPanel::Instance) BlackPanel::Instance->FadeOut(2);
}

void ResultSceneManager::Update() {
  // Keyboard and pad: Enter or A plays again (or works the focused button), Escape or B goes back
  // to the menu.
  if (IsInvoking()) return;
  // A press that already worked a focused button is skipped, so Enter on the menu button does not
  // also ask for a retry.
  if (UINavigation::SubmitDown() && !UINavigation::SubmitTaken())
    RetryRequest();
  else if (UINavigation::CancelDown())
    ToMainMenuRequest();
}

void ResultSceneManager::RetryRequest() {
  Leave([this] {
    if (AdsStickyController::Instance) AdsStickyController::Instance->HideStickyBanner();
    Invoke("Retry", 1, [this] { Retry(); });
  });
}

void ResultSceneManager::ToMainMenuRequest() {
  Leave([this] { Invoke("ToMainMenu", 1, [this] { ToMainMenu(); }); });
}

void ResultSceneManager::Leave(std::function<void()> then) {
  // The flag is never reset, so a second press, or the other button, is ignored while the ad or
  // the pause runs.
  if (requested_) return;
  requested_ = true;
  if (loadingPanel) loadingPanel->SetActive(true);
  std::weak_ptr<bool> alive = alive_;
  // The continuation uses this, so it runs only while the component's alive_ still exists; the
  // weak pointer expires with it.
  auto go = [alive, then = std::move(then)] {
    if (!alive.expired()) then();
  };
  if (HalvornSDK::Instance)
    HalvornSDK::Instance->ShowAd(go);
  else
    go();
}

void ResultSceneManager::Retry() { SceneManager::LoadScene(1); }
void ResultSceneManager::ToMainMenu() { SceneManager::LoadScene(0); }

}  // namespace ns
