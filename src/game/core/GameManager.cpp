#include "game/core/GameManager.h"

#include <cstdio>
#include <limits>

#include "engine/core/ClassState.h"
#include "engine/core/Events.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/UINavigation.h"
#include "game/core/BlackPanel.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameData.h"
#include "game/core/GameSettings.h"
#include "game/core/Subtitle.h"
#include "game/core/SubtitleCntrl.h"

namespace ns {

namespace {
[[maybe_unused]] const bool kClassState =
    ClassState::Keep(GameManager::CompletionTime, GameManager::LeverCount);
}  // namespace

namespace {

void SaveToLeaderboard() {
  if (GameData::data) CoreLinks::SaveToLeaderboard(GameData::data->leverActivatedCount);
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

void GameManager::Start() {
  Application::SetTargetFrameRate(120);

  // Without the facade (a level started on its own) the platform kind decides, as it does for
  // the player.
  isMobile = CoreLinks::IsMobile();
  if (!isMobile) {
    Cursor::lockState = CursorLockMode::Locked;
    Cursor::visible = false;
  } else {
    for (GameObject* tip : keyTips)
      if (tip) tip->SetActive(false);
  }

  targetLeverCount = static_cast<int>(GameObject::FindGameObjectsWithTag("Lever").size());

  if (GameData::data) CoreLinks::SetLookSensitivity(GameData::data->sensitivity);
  if (settings) {
    // While paused the listener stays silent; the new sound setting is heard on resuming.
    auto alive = std::weak_ptr<GameManager*>(alive_);
    CoreLinks::HookPauseSettings(*settings, [alive] {
      auto self = alive.lock();
      return !self || !(*self)->isPaused;
    });
  }

  CompletionTime = 0;
  LeverCount = 0;
  if (GameData::data) ++GameData::data->attemptsCount;

  InvokeRepeating("CompletionTimer", 1, 1, [this] { CompletionTimer(); });
  InvokeRepeating("SaveGameDataTimer", saveDataCooldown, saveDataCooldown,
                  [this] { SaveGameDataTimer(); });
}

void GameManager::Update() {
  // A control being bound takes every key.
  if (UINavigation::InputCaptured()) return;
  // Escape first answers an open confirmation (its own panel takes it) or closes an open list;
  // on the pause screen pad B goes back as Escape does. The pause control always pauses.
  const bool back =
      Input::GetKeyDown(KeyCode::Escape) || (isPaused && Input::GetPadButtonDown(PadButton::B));
  const bool escape = back && !CoreLinks::MenuPanelTakesEscape() && !UINavigation::CancelTaken();
  if (GameSettings::current().bindings.Down(PlayerAction::Pause) || escape) PauseState(!isPaused);
}

void GameManager::CompletionTimer() {
  if (CompletionTime < std::numeric_limits<int64_t>::max()) ++CompletionTime;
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
  CoreLinks::LastLeverPulled();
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
  // The way out waits on game time, which stands still while paused: close the panel as Resume
  // does, and keep the game from pausing again on the way.
  if (isPaused) PauseState(false);
  pauseLocked = true;
  if (loadingPanel) loadingPanel->SetActive(true);
  Invoke("ToMainMenu", 1.5f, [this] { ToMainMenu(); });
}

void GameManager::ToMainMenu() {
  // The ad may finish after this level is gone: the callback must not touch the manager.
  // Without a facade (a level started on its own) there is no ad to wait for.
  CoreLinks::ShowAdThen([] {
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
  Events::Json fields = {{"paused", state}};
  if (Vector3 p; CoreLinks::PlayerPosition(p)) fields["position"] = {p.x, p.y, p.z};
  Events::Emit("pause", fields);
}

void GameManager::PauseLockState(bool lockState) { pauseLocked = lockState; }

void GameManager::PlaySFX(const AudioClipPtr& sfxClip) {
  if (sfx && sfxClip) sfx->PlayOneShot(sfxClip);
}

float GameManager::GetAmbienceVolume() const { return ambienceAudio ? ambienceAudio->volume : 0; }

void GameManager::SetAmbienceVolume(float volume) {
  if (ambienceAudio) ambienceAudio->volume = volume;
}

void GameManager::LowFPSDetected() {
  if (!GameData::data) return;
  Toggle* fxaa = nullptr;
  Dropdown* textures = nullptr;
  if (settings) CoreLinks::LowFpsControls(*settings, fxaa, textures);
  if (lowFpsAction == 0) {
    if (fxaa && fxaa->isOn()) {
      fxaa->SetIsOn(false);
      Say("Низкий FPS:<br>Сглаживание FXAA отключено",
          "Low FPS detected:<br>FXAA anti-aliasing disabled", 3);
    }
  } else if (lowFpsAction == 1) {
    if (textures && textures->value() != 0 && !IsWebPlayer()) {
      textures->SetValue(0);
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
  return Vec3::SqrFlatDistance(pos1, pos2);
}

}  // namespace ns
