#include "game/frontend/LevelCompletedSceneManager.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/core/BlackPanel.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/platform/AdsStickyController.h"
#include "game/platform/HalvornSDK.h"

namespace ns {

std::string LevelCompletedSceneManager::RecordLine(int64_t best, int64_t completionTime,
                                                   bool isRus) {
  if (best == completionTime) return isRus ? "Новый рекорд!" : "New record!";
  return (isRus ? "Рекорд: " : "Record: ") + GameManager::ParseTime(best);
}

void LevelCompletedSceneManager::Start() {
  Application::SetTargetFrameRate(60);
  Cursor::lockState = CursorLockMode::None;
  Cursor::visible = true;
  const bool rus = HalvornSDK::IsRus;
  int mode = GameData::data ? GameData::data->gameMode : 0;
  if (mode < 0 || mode >= GameData::kModeCount) mode = 0;
  int64_t t = GameManager::CompletionTime;
  if (timeTxt)
    timeTxt->SetText((rus ? "Время прохождения: " : "Completion time: ") +
                     GameManager::ParseTime(t));
  if (speedrunTimeTxt) {
    int64_t best = GameData::data ? GameData::data->speedrunCounter[mode] : t;
    speedrunTimeTxt->SetText(RecordLine(best, t, rus));
  }
  if (gameModeNameTxt) gameModeNameTxt->SetText(GameManager::GetGameModeName(mode, rus));
  if (auto* banner = AdsStickyController::Instance) {
    banner->ShowStickyBanner();
    banner->MoveBanner(true);
  }
  if (BlackPanel::Instance) BlackPanel::Instance->FadeOut(2);
}

void LevelCompletedSceneManager::Update() {
  // Keyboard: Enter plays again, Escape goes back to the menu.
  if (IsInvoking()) return;
  if (Input::GetKeyDown(KeyCode::Return))
    RetryRequest();
  else if (Input::GetKeyDown(KeyCode::Escape))
    ToMainMenuRequest();
}

void LevelCompletedSceneManager::RetryRequest() {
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

void LevelCompletedSceneManager::ToMainMenuRequest() {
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

void LevelCompletedSceneManager::Retry() { SceneManager::LoadScene(1); }
void LevelCompletedSceneManager::ToMainMenu() { SceneManager::LoadScene(0); }

}  // namespace ns
