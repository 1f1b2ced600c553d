#include "game/core/GameManager.h"

#include <cstdio>

#include "engine/core/Events.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Render.h"
#include "game/core/BlackPanel.h"
#include "game/core/GameData.h"
#include "game/core/Subtitle.h"
#include "game/core/SubtitleCntrl.h"
#include "game/devices/ExitDoorCntrl.h"
#include "game/effects/SoundDirector.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/platform/HalvornSDK.h"
#include "game/player/JoystickRight.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

namespace {

// Without a facade (a level started on its own) there is no ad to wait for.
void ShowAdThen(std::function<void()> done) {
  if (HalvornSDK::Instance)
    HalvornSDK::Instance->ShowAd(std::move(done));
  else
    done();
}

void SaveToLeaderboard() {
  if (HalvornSDK::Instance && GameData::data)
    HalvornSDK::Instance->SaveToLeaderboard(GameData::data->leverActivatedCount);
}

bool IsWebPlayer() { return Application::platform() == RuntimePlatform::Browser; }

std::string Format(const std::string& pattern, int n) {
  std::string out = pattern;
  auto at = out.find("{0}");
  if (at != std::string::npos) out.replace(at, 3, std::to_string(n));
  return out;
}

void Say(const std::string& rus, const std::string& eng, float duration) {
  if (SubtitleCntrl::Instance)
    SubtitleCntrl::Instance->ShowSubtitle(Subtitle(rus, eng, duration), false);
}

bool ListenerOnWhilePlaying() { return !GameData::data || GameData::data->soundEnabled; }

// Leaving a level by any road: time runs again and sound comes back if the player wants it.
void ResumeWorld() {
  Time::timeScale = 1;
  if (ListenerOnWhilePlaying()) AudioListener::volume = 1;
}

void SetLookSensitivity(float sens) {
  if (PlayerCntrl::Instance) PlayerCntrl::Instance->SetSensitivity(sens);
  if (JoystickRight::Instance) JoystickRight::Instance->sensitivity = sens;
}

bool ValidMode(int mode) { return mode >= 0 && mode < GameData::kModeCount; }

}  // namespace

void GameManager::Awake() {
  RegisterReplaceOld(this);
  ambienceAudio = GetComponent<AudioSource>();
  focusListener_ =
      Application::AddFocusListener([alive = std::weak_ptr<GameManager*>(alive_)](bool focused) {
        auto self = alive.lock();
        // A player who switches away mid-level should not come back to a dead character.
        if (self && !focused && !(*self)->isPaused) (*self)->PauseState(true);
      });
}

void GameManager::OnDestroy() {
  Unregister(this);
  CancelInvoke();
  Application::RemoveFocusListener(focusListener_);
  alive_.reset();
}

void GameManager::WireControls() {
  if (controlsWired_) return;
  controlsWired_ = true;
  // Controls belong to the scene and may outlive this component by a frame; the weak token
  // keeps a late notification from reaching a destroyed manager.
  auto guard = [alive = std::weak_ptr<GameManager*>(alive_)](auto fn) {
    return [alive, fn](auto value) {
      if (auto self = alive.lock()) {
        fn(**self, value);
        (*self)->PlayClickOption();
      }
    };
  };
  if (sensitivitySlider)
    sensitivitySlider->onValueChanged.push_back(
        guard([](GameManager& m, float v) { m.ChangeSensitivity(v); }));
  if (soundToggle)
    soundToggle->onValueChanged.push_back(
        guard([](GameManager& m, bool v) { m.ChangeSoundState(v); }));
  if (languageDropdown)
    languageDropdown->onValueChanged.push_back(
        guard([](GameManager& m, int v) { m.ForceChangeLang(v); }));
  if (textureQualityDropdown)
    textureQualityDropdown->onValueChanged.push_back(
        guard([](GameManager& m, int v) { m.ChangeTextureQuality(v); }));
  if (FXAAToggle)
    FXAAToggle->onValueChanged.push_back(guard([](GameManager& m, bool v) { m.ToggleFXAA(v); }));
  if (vhsToggle)
    vhsToggle->onValueChanged.push_back(guard([](GameManager& m, bool v) { m.ToggleVHS(v); }));
}

void GameManager::Start() {
  WireControls();
  initializing = true;
  Application::SetTargetFrameRate(120);

  // Without the facade (a level started on its own) the platform kind decides, as it does for
  // the player.
  isMobile = HalvornSDK::Instance ? HalvornSDK::IsMobile : Application::isMobilePlatform();
  if (!isMobile) {
    Cursor::lockState = CursorLockMode::Locked;
    Cursor::visible = false;
  } else {
    for (GameObject* tip : keyTips)
      if (tip) tip->SetActive(false);
  }

  targetLeverCount = static_cast<int>(GameObject::FindGameObjectsWithTag("Lever").size());

  if (GameData::data) {
    const GameData& d = *GameData::data;
    SetLookSensitivity(d.sensitivity);
    if (sensitivitySlider) sensitivitySlider->SetValue(d.sensitivity);
    if (soundToggle) soundToggle->SetIsOn(GameData::data->soundEnabled);
    if (textureQualityDropdown) textureQualityDropdown->SetValue(GameData::data->textureQuality);
    if (FXAAToggle) FXAAToggle->SetIsOn(GameData::data->fxaaEnabled);
    if (vhsToggle) vhsToggle->SetIsOn(GameData::data->vhsEnabled);
    if (IsWebPlayer()) {
      if (textureQualityDropdown) {
        textureQualityDropdown->SetValue(0);
        textureQualityDropdown->interactable = false;
      }
      if (forceLowTexturesLabel) forceLowTexturesLabel->SetActive(true);
    }
    ApplyImageSettings();
  }

  if (languageDropdown) languageDropdown->SetValue(HalvornSDK::IsRus ? 0 : 1);
  TranslateDropdowns();

  CompletionTime = 0;
  LeverCount = 0;
  if (GameData::data) ++GameData::data->attemptsCount;

  InvokeRepeating("CompletionTimer", 1, 1, [this] { CompletionTimer(); });
  InvokeRepeating("SaveGameDataTimer", saveDataCooldown, saveDataCooldown,
                  [this] { SaveGameDataTimer(); });
  initializing = false;
}

void GameManager::Update() {
  if (Input::GetKeyDown(KeyCode::Tab) || Input::GetKeyDown(KeyCode::Escape)) PauseState(!isPaused);
}

void GameManager::CompletionTimer() {
  ++CompletionTime;
  if (timerTxt) timerTxt->SetText(ParseTime(CompletionTime));
}

void GameManager::SaveGameDataTimer() { GameData::SaveData(); }

bool GameManager::LeverActivated() {
  ++LeverCount;
  PlaySFX(leverClip);
  if (GameData::data) ++GameData::data->leverActivatedCount;
  Events::Emit("lever", {{"count", LeverCount}, {"target", targetLeverCount}});

  if (LeverCount < targetLeverCount) {
    static const char* kRus[] = {"Еще один.. Осталось {0}..", "Осталось ещё {0}..",
                                 "Наконец-то.. Еще {0}.."};
    static const char* kEng[] = {"Another one.. There are {0} left..", "There are {0} left..",
                                 "Finally.. Only {0} left.."};
    int pick = Random::Range(0, 3);
    int left = targetLeverCount - LeverCount;
    Say(Format(kRus[pick], left), Format(kEng[pick], left), 5);
    return false;
  }

  Say("О нет.. Мне нужно бежать!", "Oh no.. I have to run!", 5);
  SoundDirector::Stinger(SoundDirector::Moment::LastLever);
  if (ExitDoorCntrl::Instance) ExitDoorCntrl::Instance->Activate();
  if (SmilerCntrl::Instance) SmilerCntrl::Instance->ForceChase();
  return true;
}

void GameManager::LevelCompleted() {
  PlaySFX(exitDoorClip);
  int mode = GameData::data ? GameData::data->gameMode : -1;
  if (GameData::data && ValidMode(mode)) {
    GameData::data->modesCompleted[mode] = true;
    if (mode <= 2) GameData::data->modesUnlocked[3] = true;
  }
  CancelInvoke();
  if (GameData::data) {
    if (ValidMode(mode)) {
      int64_t& best = GameData::data->speedrunCounter[mode];
      if (best == -1 || best > CompletionTime) best = CompletionTime;
    }
    ++GameData::data->playthroughtsCount;
  }
  Events::Emit("levelCompleted", {{"mode", mode}, {"time", CompletionTime}});
  GameData::SaveData();
  SaveToLeaderboard();

  auto toResult = [] {
    ResumeWorld();
    SceneManager::LoadScene(2);
  };
  // Without a fade panel the level would never end, so go straight on.
  if (BlackPanel::Instance)
    BlackPanel::Instance->FadeIn(2, toResult);
  else
    toResult();
}

void GameManager::GameOver() {
  ResumeWorld();
  if (GameData::data) ++GameData::data->deathsCount;
  GameData::SaveData();
  SaveToLeaderboard();
  Invoke("GameOverTimer", 1, [] { SceneManager::LoadScene(3); });
}

void GameManager::ToMainMenuRequest() {
  if (loadingPanel) loadingPanel->SetActive(true);
  // Paused (the pause panel's button), game time stands still and the delayed call would never
  // come: the level is already stopped, so leave at once.
  if (isPaused) {
    ToMainMenu();
    return;
  }
  Invoke("ToMainMenu", 1.5f, [this] { ToMainMenu(); });
}

void GameManager::ToMainMenu() {
  // The ad may finish after this level is gone: the callback must not touch the manager.
  ShowAdThen([] {
    ResumeWorld();
    GameData::SaveData();
    SceneManager::LoadScene(0);
  });
}

void GameManager::PauseState(bool state) {
  if (pauseLocked && !isPaused) return;
  isPaused = state;
  if (!isMobile) {
    Cursor::lockState = state ? CursorLockMode::None : CursorLockMode::Locked;
    Cursor::visible = state;
  }
  AudioListener::volume = state ? 0.f : (ListenerOnWhilePlaying() ? 1.f : 0.f);
  Time::timeScale = state ? 0.f : 1.f;
  if (pausePanel) pausePanel->SetActive(state);
}

void GameManager::PauseLockState(bool lockState) { pauseLocked = lockState; }

void GameManager::PlaySFX(const AudioClipPtr& sfxClip) {
  if (sfx && sfxClip) sfx->PlayOneShot(sfxClip);
}

float GameManager::GetAmbienceVolume() const { return ambienceAudio ? ambienceAudio->volume : 0; }

void GameManager::SetAmbienceVolume(float volume) {
  if (ambienceAudio) ambienceAudio->volume = volume;
}

void GameManager::ChangeSensitivity(float sens) {
  if (!GameData::data || GameData::data->sensitivity == sens) return;
  GameData::data->sensitivity = sens;
  SetLookSensitivity(sens);
  unsavedSettings = true;
}

void GameManager::ChangeSoundState(bool state) {
  if (!GameData::data || GameData::data->soundEnabled == state) return;
  GameData::data->soundEnabled = state;
  unsavedSettings = true;
  if (!isPaused) AudioListener::volume = state ? 1.f : 0.f;
}

void GameManager::ForceChangeLang(int langId) {
  if ((langId == 0) == HalvornSDK::IsRus) return;
  if (HalvornSDK::Instance) HalvornSDK::Instance->ForceLang(langId);
  TranslateDropdowns();
}

void GameManager::TranslateDropdowns() {
  if (!textureQualityDropdown) return;
  bool rus = HalvornSDK::IsRus;
  auto& opts = textureQualityDropdown->options;
  if (opts.size() < 2) opts.resize(2);
  opts[0].text = rus ? "Низкое Качество" : "Low Quality";
  opts[1].text = rus ? "Высокое Качество" : "High Quality";
  textureQualityDropdown->RefreshShownValue();
}

void GameManager::ChangeTextureQuality(int quality) {
  if (IsWebPlayer() || !GameData::data || GameData::data->textureQuality == quality) return;
  GameData::data->textureQuality = quality;
  unsavedSettings = true;
  ApplyImageSettings();
}

void GameManager::ToggleFXAA(bool val) {
  if (!GameData::data) return;
  GameData::data->fxaaEnabled = val;
  unsavedSettings = true;
  ApplyImageSettings();
}

void GameManager::ToggleVHS(bool val) {
  if (!GameData::data) return;
  if (val) {
    if (!GameData::data->vhsEnabled) unsavedSettings = true;
    GameData::data->vhsEnabled = true;
    ApplyImageSettings();
  } else if (initializing) {
    ConfirmDisableVHS(true);
  } else if (disableVHSConfirmPanel) {
    disableVHSConfirmPanel->SetActive(true);
  }
}

void GameManager::ConfirmDisableVHS(bool confirmed) {
  if (!confirmed) {
    if (vhsToggle)
      vhsToggle->SetIsOn(true);
    else
      ToggleVHS(true);
    return;
  }
  if (!GameData::data) return;
  if (GameData::data->vhsEnabled) unsavedSettings = true;
  GameData::data->vhsEnabled = false;
  ApplyImageSettings();
}

void GameManager::ApplyImageSettings() {
  if (!GameData::data) return;
  QualitySettings::SetQualityLevel(IsWebPlayer() ? 1 : GameData::data->textureQuality);
  FXAA::enabledGlobal = GameData::data->fxaaEnabled;
  VHSEffect::enabledGlobal = GameData::data->vhsEnabled;
}

void GameManager::ApplySettings() {
  if (!unsavedSettings) return;
  GameData::SaveData();
  unsavedSettings = false;
}

void GameManager::PlayClickOption() {
  if (!initializing && clickAudio) clickAudio->Play();
}

void GameManager::LowFPSDetected() {
  if (!GameData::data) return;
  if (lowFpsAction == 0) {
    if (FXAAToggle && FXAAToggle->isOn()) {
      FXAAToggle->SetIsOn(false);
      Say("Низкий FPS:<br>Сглаживание FXAA отключено",
          "Low FPS detected:<br>FXAA anti-aliasing disabled", 3);
    }
  } else if (lowFpsAction == 1) {
    if (textureQualityDropdown && textureQualityDropdown->value() != 0 && !IsWebPlayer()) {
      textureQualityDropdown->SetValue(0);
      Say("Низкий FPS:<br>Качество текстур снижено", "Low FPS detected:<br>Texture quality reduced",
          3);
    }
  }
  ++lowFpsAction;
}

std::string GameManager::GetGameModeName(int gameMode, bool isRus) {
  switch (gameMode) {
    case 0:
      return isRus ? "Практика" : "Practice";
    case 1:
      return isRus ? "Классика" : "Classic";
    case 2:
      return isRus ? "\"Не моргай\"" : "\"Don't blink\"";
    case 3:
      return isRus ? "Хардкор" : "Hardcore";
    case 4:
      return "???";
    default:
      return "GAME_MODE_NULL";
  }
}

std::string GameManager::ParseTime(int64_t time) {
  if (time < 0) time = 0;  // "no record yet" (-1) must not print as a broken clock
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(time / 3600),
                static_cast<long long>((time % 3600) / 60), static_cast<long long>(time % 60));
  return buf;
}

float GameManager::FastDistance(const Vector3& pos1, const Vector3& pos2) {
  float dx = pos1.x - pos2.x;
  float dz = pos1.z - pos2.z;
  return dx * dx + dz * dz;
}

}  // namespace ns
