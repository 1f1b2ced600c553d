#include "game/frontend/MainMenuManager.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/BlackPanel.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/effects/VHSOverlay.h"
#include "game/frontend/MenuPanel.h"
#include "game/frontend/MenuStatueCntrl.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/TipsText.h"
#include "game/platform/AdsStickyController.h"
#include "game/platform/HalvornSDK.h"

namespace ns {

namespace {

bool IsBrowser() { return Application::platform() == RuntimePlatform::Browser; }

void Show(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

// ---- formatting ----

std::string MainMenuManager::TimeToString(int64_t time) {
  const bool rus = HalvornSDK::IsRus;
  if (time < 0) time = 0;
  int64_t hours = time / 3600;
  int64_t minutes = (time % 3600) / 60;
  std::string text;
  if (time >= 3600) text = std::to_string(hours) + (rus ? " ч " : " h ");
  if (time % 3600 <= 59 && !text.empty()) return Trim(text);
  text += std::to_string(minutes) + (rus ? " мин" : " min");
  return Trim(text);
}

std::string MainMenuManager::MetersToString(int meters) {
  if (meters < 0) meters = 0;
  int km = meters / 1000;
  int rest = meters % 1000;
  if (HalvornSDK::IsRus) {
    std::string text;
    if (meters >= 1000) text = std::to_string(km) + " км ";
    if (rest == 0 && !text.empty()) return Trim(text);
    text += std::to_string(rest) + " метров";
    return Trim(text);
  }
  std::string text;
  if (meters >= 1000) text = std::to_string(km) + " km";
  if (rest > 0 || text.empty())
    text += (text.empty() ? "" : " ") + std::to_string(rest) + " meters";
  char miles[64];
  std::snprintf(miles, sizeof miles, " (%.1f miles)", double(meters) / 1609.34);
  return Trim(text + miles);
}

std::string MainMenuManager::VersionLine(const std::string& version, bool browser, bool beta,
                                         bool isRus) {
  std::string line = "v." + version;
  if (browser) line += isRus ? " ЯИ" : " YG";
  if (beta) line += isRus ? " (БЕТА)" : " (BETA)";
  return line;
}

std::string MainMenuManager::StatsText(bool isRus) {
  if (!GameData::data) return "";
  const GameData& d = *GameData::data;
  auto n = [](int64_t v) { return std::to_string(v); };
  int meters = int(float(d.stepsCount) * 0.8f);
  char litres[32];
  std::snprintf(litres, sizeof litres, "%.7g", double(float(d.awUsed) * 0.33f));
  std::string s;
  s += (isRus ? "Вы играли: " : "You've played: ") + TimeToString(d.timePlayed) + "<br>";
  s +=
      (isRus ? "Рычагов активировано: " : "Levers activated: ") + n(d.leverActivatedCount) + "<br>";
  s += (isRus ? "Всего прохождений: " : "Total playthroughs: ") + n(d.playthroughtsCount) + "<br>";
  s += (isRus ? "Всего попыток: " : "Total attempts: ") + n(d.attemptsCount) + "<br>";
  s += (isRus ? "Всего смертей: " : "Total deaths: ") + n(d.deathsCount) + "<br><br>";
  s += (isRus ? "Шагов сделано: " : "Steps count: ") + n(d.stepsCount) + "<br>";
  s += (isRus ? "Пройденное расстояние: " : "Distance travelled: ") + MetersToString(meters) +
       "<br><br>";
  s += (isRus ? "Нулевых зон использовано: " : "Null zones used: ") + n(d.nullZonesUsedCount) +
       "<br>";
  s += (isRus ? "Дверей открыто: " : "Doors opened: ") + n(d.doorsOpenedCount) + "<br>";
  s += (isRus ? "Гермоворот закрыто: " : "Hermetic gate closed: ") + n(d.gatesClosedCount) + "<br>";
  s += (isRus ? "Миндальной воды выпито: " : "Almond water drunk: ") + n(d.awUsed) + " (" + litres +
       (isRus ? " литров" : " liters") + ")<br>";
  s += (isRus ? "Миндальной воды залутано: " : "Almond water looted: ") + n(d.awLooted) + "<br>";
  s += (isRus ? "Батареек залутано: " : "Batteries looted: ") + n(d.batteryLooted) + "<br>";
  s += (isRus ? "Труб лопнуто: " : "Pipes bursted: ") + n(d.pipesBurstedCount) + "<br>";
  s += (isRus ? "Обнаружений камерами: " : "CCTV detections: ") + n(d.cctvDetectionsCount) + "<br>";
  s += (isRus ? "Морганий: " : "Blink count: ") + n(d.blinksCount) + "<br>";
  s += (isRus ? "Использований шкафчиков: " : "Uses of lockers: ") + n(d.hidesInLocker) + "<br>";
  s += (isRus ? "Поездок на лифте: " : "Elevator rides: ") + n(d.elevatorRides);
  return s;
}

std::string MainMenuManager::SpeedrunText(bool isRus) {
  if (!GameData::data) return "";
  const GameData& d = *GameData::data;
  std::string s;
  for (int i = 0; i < GameData::kModeCount; ++i) {
    s += d.modesCompleted[i] ? GameManager::ParseTime(d.speedrunCounter[i])
                             : std::string(isRus ? "НЕ ПРОЙДЕНО" : "NOT COMPLETED");
    s += "</b><br>";
  }
  return s;
}

// ---- lifecycle ----

void MainMenuManager::Awake() { RegisterReplaceOld(this); }

void MainMenuManager::OnDestroy() {
  if (Instance == this) {
    CancelInvoke();
    Unregister(this);
  }
  *alive_ = false;
}

void MainMenuManager::HookSettings() {
  if (!settings || settings->languageChanged) return;
  std::weak_ptr<bool> alive = alive_;
  settings->languageChanged = [this, alive] {
    if (alive.expired() || !*alive.lock()) return;
    if (tipsTxt) tipsTxt->UpdateTip();
    WriteVersionLine();
  };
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
    if (!GameData::data || !GameData::data->vhsEnabled) continue;
    float duration = Random::Range(vhsRandDuration.x, vhsRandDuration.y);
    float shakeDelay = Random::Range(0.2f, 0.4f);
    float shakeAmplitude = Random::Range(0.4f, 0.8f);
    if (glitch)
      glitch(duration, shakeDelay, shakeAmplitude);
    else if (VHSOverlay::Instance)
      VHSOverlay::Instance->Glitch(duration, shakeDelay, shakeAmplitude);
    co_await WaitSeconds(duration * 0.5f);
    if (menuStatue) menuStatue->ChangePose();
  }
}

// ---- data ----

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
    d.prevGameVersion = version;
    GameData::SaveData();
    Show(updateNotesPanel, true);
    Show(damaged ? saveDataDamagedLabel : saveDataPortedLabel, true);
  }

  for (size_t i = 0; i < modesLockPanels.size(); ++i) {
    bool unlocked = i < d.modesUnlocked.size() && d.modesUnlocked[i];
    Show(modesLockPanels[i], !unlocked);
  }
  for (size_t i = 0; i < modesCompleteIcons.size(); ++i) {
    bool completed = i < d.modesCompleted.size() && d.modesCompleted[i];
    Show(modesCompleteIcons[i], completed);
  }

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
        VersionLine(Application::version(), IsBrowser(), _betaTesting, HalvornSDK::IsRus));
}

// ---- modes ----

void MainMenuManager::PlayGame(int modeId) {
  if (!GameData::data) return;
  GameData& d = *GameData::data;
  bool unlocked = modeId >= 0 && modeId < GameData::kModeCount && d.modesUnlocked[modeId];
  if (unlocked || HalvornSDK::IsPromoActive) {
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

// ---- links ----

void MainMenuManager::DevLinkLoaded() {
  if (moreGamesBtn) moreGamesBtn->interactable = true;
}

void MainMenuManager::MoreGames() {
  if (!HalvornSDK::DevLink.empty()) Application::OpenURL(HalvornSDK::DevLink);
}

void MainMenuManager::DevChannel() {
  if (!devChannelURL.empty()) Application::OpenURL(devChannelURL);
}

void MainMenuManager::UpdateUpdateNotes() {
  if (!updateNotesData || !updateNotesTxt) return;
  const std::string& t = updateNotesData->text;
  size_t amp = t.find('&');
  if (amp == std::string::npos || t.find('&', amp + 1) != std::string::npos) return;
  updateNotesTxt->SetText(HalvornSDK::IsRus ? t.substr(0, amp) : t.substr(amp + 1));
}

void MainMenuManager::UpdateStats() {
  if (statsTxt) statsTxt->SetText(StatsText(HalvornSDK::IsRus));
  if (speedrunStatsTxt) speedrunStatsTxt->SetText(SpeedrunText(HalvornSDK::IsRus));
}

void MainMenuManager::QuitTheGame() { Application::Quit(); }

}  // namespace ns
