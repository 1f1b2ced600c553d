#include "game/frontend/DeathSceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/core/BlackPanel.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/frontend/TextTranslator.h"
#include "game/platform/AdsStickyController.h"
#include "game/platform/HalvornSDK.h"

namespace ns {

void DeathSceneManager::Start() {
  Application::SetTargetFrameRate(60);
  Cursor::lockState = CursorLockMode::None;
  Cursor::visible = true;
  int mode = GameData::data ? GameData::data->gameMode : 0;
  if (gameModeTxt)
    gameModeTxt->AddAdditionalText(" " + GameManager::GetGameModeName(mode, HalvornSDK::IsRus));
  if (timeTxt)
    timeTxt->AddAdditionalText(" " + GameManager::ParseTime(GameManager::CompletionTime));
  if (leverTxt)
    leverTxt->AddAdditionalText(" " + std::to_string(GameManager::LeverCount) + "/" +
                                std::to_string(totalLeverCount));
  if (auto* banner = AdsStickyController::Instance) {
    banner->ShowStickyBanner();
    banner->MoveBanner(false);
  }
  if (BlackPanel::Instance) BlackPanel::Instance->FadeOut(2);
}

void DeathSceneManager::Update() {
  // Keyboard: Enter plays again, Escape goes back to the menu.
  if (IsInvoking()) return;
  if (Input::GetKeyDown(KeyCode::Return))
    RetryRequest();
  else if (Input::GetKeyDown(KeyCode::Escape))
    ToMainMenuRequest();
}

void DeathSceneManager::RetryRequest() {
  if (requested_) return;
  requested_ = true;
  if (loadingPanel) loadingPanel->SetActive(true);
  std::weak_ptr<bool> alive = alive_;
  auto go = [this, alive] {
    if (alive.expired()) return;
    if (AdsStickyController::Instance) AdsStickyController::Instance->HideStickyBanner();
    Invoke("Retry", 1, [this] { Retry(); });
  };
  if (HalvornSDK::Instance)
    HalvornSDK::Instance->ShowAd(go);
  else
    go();
}

void DeathSceneManager::ToMainMenuRequest() {
  if (requested_) return;
  requested_ = true;
  if (loadingPanel) loadingPanel->SetActive(true);
  std::weak_ptr<bool> alive = alive_;
  auto go = [this, alive] {
    if (!alive.expired()) Invoke("ToMainMenu", 1, [this] { ToMainMenu(); });
  };
  if (HalvornSDK::Instance)
    HalvornSDK::Instance->ShowAd(go);
  else
    go();
}

void DeathSceneManager::Retry() { SceneManager::LoadScene(1); }
void DeathSceneManager::ToMainMenu() { SceneManager::LoadScene(0); }

}  // namespace ns
