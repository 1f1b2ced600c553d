/*
 * Plays short levels through GameManager and the settings panel and checks what reaches the
 * screen, the record, the store and the scene list. BuildLevel creates the objects, and the first
 * frame then runs their start-up, so anything start-up should read, such as record fields, the
 * platform or the language, is set before that. Tests next call methods or tap keys, let simulated
 * time pass and read the results. CompletionTime, Time::timeScale and GameData::data are static
 * and shared by the objects, which is why tests with several cases reset the engine between them.
 */
#include "game/core/GameManager.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Render.h"
#include "game/core/FPSCounter.h"
#include "game/core/LevelFixture.h"
#include "game/frontend/MenuPanel.h"
#include "game/player/JoystickRight.h"
#include "game/player/PlayerCntrl.h"

namespace ns {
namespace {

using test::LevelTest;

// 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05. Hours do not wrap at a day and may take three
// digits, as 360000 / 3600 = 100 shows. The -1 that marks a missing best time prints as zeros.
TEST(GameManagerHelpers, ParseTime) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {{0, "00:00:00"},    {59, "00:00:59"},    {60, "00:01:00"},      {3600, "01:00:00"},
               {3725, "01:02:05"}, {86399, "23:59:59"}, {360000, "100:00:00"}, {-1, "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(GameManager::ParseTime(c.seconds), c.text) << c.seconds;
}

// Index 4 has a name, though only question marks; 5 and -1 lie outside the five modes and give the
// same fallback in both languages.
TEST(GameManagerHelpers, GameModeNamesAndFastDistance) {
  EXPECT_EQ(GameManager::GetGameModeName(2, false), "\"Don't blink\"");
  EXPECT_EQ(GameManager::GetGameModeName(2, true), "\"Не моргай\"");
  EXPECT_EQ(GameManager::GetGameModeName(0, true), "Практика");
  EXPECT_EQ(GameManager::GetGameModeName(4, true), "???");
  EXPECT_EQ(GameManager::GetGameModeName(5, false), "GAME_MODE_NULL");
  EXPECT_EQ(GameManager::GetGameModeName(-1, true), "GAME_MODE_NULL");
  // Height is ignored and no root is taken: 3 * 3 + 4 * 4 = 25, not 5. A caller has to compare the
  // result with a squared limit.
  EXPECT_FLOAT_EQ(GameManager::FastDistance({1, 50, 2}, {4, -3, 6}), 25);
}

TEST_F(LevelTest, LevelStartCountsLeversAndAnAttemptAndLocksTheCursor) {
  GameData::data->attemptsCount = 4;
  BuildLevel(3);
  levers[2]->gameObject()->SetActive(false);  // an inactive lever is not part of the level
  RunFrames(1);
  EXPECT_EQ(gm->TargetLeverCount(), 2);
  EXPECT_EQ(GameData::data->attemptsCount, 5);
  EXPECT_EQ(Application::targetFrameRate(), 120);
  EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
  EXPECT_TRUE(gm->keyTips[0]->activeSelf());
  EXPECT_EQ(settings->textureQualityDropdown->options[0].text, "Low Quality");
  // Entry 1 is English and entry 0 Russian; the language test at the end relies on the same order.
  EXPECT_EQ(settings->languageDropdown->value(), 1);
}

TEST_F(LevelTest, MobileHidesKeyTipsAndLeavesTheCursorAlone) {
  struct Case {
    bool facade, facadeMobile;
    RuntimePlatform platform;
    bool mobile;
  } cases[] = {
      {true, true, RuntimePlatform::Desktop, true},  // the facade's word counts
      {true, false, RuntimePlatform::Phone, false},
      {false, false, RuntimePlatform::Phone, true},  // no facade: the platform decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.facade << c.facadeMobile);
    // The third case needs a world without the facade that the first two created.
    Engine::Reset();
    // The second case leaves the cursor locked. Without this line the third, which expects it
    // untouched, would see that old lock.
    Cursor::lockState = CursorLockMode::None;
    Application::SetPlatform(c.platform);
    if (c.facade) GameObject::Create("HalvornSDK")->AddComponent<HalvornSDK>();
    // The flag is static and set even when no facade exists. In the third case it says false and
    // must be ignored in favour of the platform.
    HalvornSDK::IsMobile = c.facadeMobile;
    BuildLevel();
    RunFrames(1);
    EXPECT_EQ(gm->keyTips[0]->activeSelf(), !c.mobile);
    EXPECT_EQ(gm->keyTips[1]->activeSelf(), !c.mobile);
    EXPECT_EQ(Cursor::lockState, c.mobile ? CursorLockMode::None : CursorLockMode::Locked);
  }
}

TEST_F(LevelTest, CompletionTimerTicksOnGameTimeAndSavesPeriodically) {
  BuildLevel();
  // With a save every 2 seconds, 3.05 seconds hold one save, and the next would come at 4. The
  // extra 0.05 makes sure the third tick has happened despite frame rounding.
  gm->saveDataCooldown = 2;
  RunFrames(1);
  RunSeconds(3.05f);
  EXPECT_EQ(GameManager::CompletionTime, 3);
  EXPECT_EQ(gm->timerTxt->text(), "00:00:03");
  EXPECT_EQ(EventsOf("saved").size(), 1u);
}

TEST_F(LevelTest, ThreeLeversCommentThenTheLastOpensTheExit) {
  BuildLevel(3);
  RunFrames(1);
  // The return value tells the caller whether this was the last lever: false for the first two of
  // three, true for the third, which also opens the exit.
  EXPECT_FALSE(gm->LeverActivated());
  EXPECT_FALSE(gm->LeverActivated());
  EXPECT_FALSE(exit->isActive);
  EXPECT_TRUE(gm->LeverActivated());
  EXPECT_TRUE(exit->isActive);
  EXPECT_EQ(GameManager::LeverCount, 3);
  EXPECT_EQ(GameData::data->leverActivatedCount, 3);

  // Messages appear one after another, so enough time must pass for all three to have had their
  // turn.
  RunSeconds(15.5f);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  // The wording is picked from three variants, so any of them passes. The number is target minus
  // pulled: 3 - 1 = 2, then 3 - 2 = 1. The last lever has a single fixed line.
  const std::vector<std::string> two = {"Another one.. There are 2 left..", "There are 2 left..",
                                        "Finally.. Only 2 left.."};
  const std::vector<std::string> one = {"Another one.. There are 1 left..", "There are 1 left..",
                                        "Finally.. Only 1 left.."};
  EXPECT_NE(std::find(two.begin(), two.end(), lines[0]), two.end()) << lines[0];
  EXPECT_NE(std::find(one.begin(), one.end(), lines[1]), one.end()) << lines[1];
  EXPECT_EQ(lines[2], "Oh no.. I have to run!");

  auto leverEvents = EventsOf("lever");
  ASSERT_EQ(leverEvents.size(), 3u);
  EXPECT_EQ(leverEvents[2]["count"], 3);
  EXPECT_EQ(leverEvents[2]["target"], 3);
}

TEST_F(LevelTest, LeverMessagesInRussian) {
  // Set before the level is built. Two levers are enough to get one countdown line and the final
  // one.
  HalvornSDK::IsRus = true;
  BuildLevel(2);
  RunFrames(1);
  gm->LeverActivated();
  gm->LeverActivated();
  RunSeconds(10.5f);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<std::string> one = {"Еще один.. Осталось 1..", "Осталось ещё 1..",
                                        "Наконец-то.. Еще 1.."};
  EXPECT_NE(std::find(one.begin(), one.end(), lines[0]), one.end()) << lines[0];
  EXPECT_EQ(lines[1], "О нет.. Мне нужно бежать!");
}

// Finishing mode 0, 1 or 2 opens mode 3, while finishing 3 or 4 does not, and mode 4 is opened by
// none of them. A stored best of -1 means no record and needs its own check: 95 is not less than
// -1, so a plain comparison would never store a first time.
TEST_F(LevelTest, CompletionRecordsModesAndBestTime) {
  struct Case {
    int mode;
    int64_t storedBest;
    int64_t time;
    int64_t expectedBest;
    bool opensHardcore;
  } cases[] = {
      {0, -1, 95, 95, true},   // first completion replaces "no record"
      {1, 80, 80, 80, true},   // an equal time keeps the record
      {2, 120, 90, 90, true},  // a better time replaces it
      {3, 60, 90, 60, false},  // a worse time does not
      {4, -1, 30, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Engine::Reset();
    // Everything the fixture prepared for the level has to be prepared again after the engine
    // reset. levers still lists the previous case's objects, and an old record would carry over
    // its unlocks and its playthrough count.
    for (int i : {0, 2, 3}) SceneManager::Register(i, "Scene" + std::to_string(i), [] {});
    levers.clear();
    GameData::data.emplace();
    GameData::data->gameMode = c.mode;
    GameData::data->speedrunCounter[c.mode] = c.storedBest;
    BuildLevel();
    RunFrames(1);
    // Set after the start-up frame, with no time run in between, so LevelCompleted sees exactly
    // this number.
    GameManager::CompletionTime = c.time;
    gm->LevelCompleted();
    const GameData& d = *GameData::data;
    EXPECT_TRUE(d.modesCompleted[c.mode]);
    EXPECT_EQ(d.modesUnlocked[3], c.opensHardcore);
    EXPECT_FALSE(d.modesUnlocked[4]);
    EXPECT_EQ(d.speedrunCounter[c.mode], c.expectedBest);
    EXPECT_EQ(d.playthroughtsCount, 1);
    // Stored at once, before the fade.
    EXPECT_NE(store().values[GameData::kStoreKey].find("\"playthroughtsCount\":1"),
              std::string::npos);
  }
}

TEST_F(LevelTest, CompletionStopsTheTimerAndFadesIntoTheResultScene) {
  BuildLevel();
  RunFrames(1);
  RunSeconds(2.05f);
  gm->LevelCompleted();
  // The event goes out during the call, before the fade has begun to run, and carries the time in
  // whole seconds: 2.05 becomes 2.
  auto done = EventsOf("levelCompleted");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]["mode"], 1);
  EXPECT_EQ(done[0]["time"], 2);
  // Together with the later 0.2 this brackets the scene change between 0.4 and 0.6 seconds after
  // completion.
  RunSeconds(0.4f);
  EXPECT_NE(SceneManager::activeSceneIndex(), 2);
  EXPECT_EQ(GameManager::CompletionTime, 2);
  RunSeconds(0.2f);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 2);
  EXPECT_EQ(GameManager::CompletionTime, 2);  // kept for the result scene
}

TEST_F(LevelTest, GameOverCountsTheDeathAndLoadsTheDeathSceneASecondLater) {
  BuildLevel();
  RunFrames(1);
  Time::timeScale = 0;  // the death sequence may end with the world frozen
  // GameOver has to set the scale back to 1 itself. The death is counted and saved within the
  // call, while the scene follows between 0.9 and 1.1 seconds later.
  gm->GameOver();
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_EQ(GameData::data->deathsCount, 1);
  EXPECT_EQ(EventsOf("saved").size(), 1u);
  RunSeconds(0.9f);
  EXPECT_NE(SceneManager::activeSceneIndex(), 3);
  RunSeconds(0.2f);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 3);
}

TEST_F(LevelTest, ToMainMenuShowsLoadingThenSavesAndLoadsTheMenu) {
  BuildLevel();
  RunFrames(1);
  gm->ToMainMenuRequest();
  EXPECT_TRUE(gm->loadingPanel->activeSelf());
  // The save belongs to the end of the wait, not to the request: nothing is stored at 1.4 seconds,
  // and by 1.6 both the save and the scene change are done.
  RunSeconds(1.4f);
  EXPECT_TRUE(EventsOf("saved").empty());
  RunSeconds(0.2f);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
  EXPECT_EQ(EventsOf("saved").size(), 1u);
}

TEST_F(LevelTest, LeavingFromThePausePanelResumesTimeThenReachesTheMenu) {
  BuildLevel();
  RunFrames(1);
  // A level starts with pausing locked, so tests that pause must lift the lock first or the key
  // does nothing.
  gm->PauseLockState(false);
  Tap(KeyCode::Escape);
  ASSERT_TRUE(gm->IsPaused());
  // The request must unpause before it starts waiting, since the wait runs on game time, which is
  // stopped while paused.
  gm->ToMainMenuRequest();  // the panel's button
  EXPECT_FALSE(gm->IsPaused());
  EXPECT_FALSE(gm->pausePanel->activeSelf());
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_TRUE(gm->loadingPanel->activeSelf());
  Tap(KeyCode::Tab);  // pausing again on the way would stop the clock it waits on
  EXPECT_FALSE(gm->IsPaused());
  EXPECT_TRUE(RunUntil([] { return SceneManager::activeSceneIndex() == 0; }, 2));
  // Exactly two events, one for the pause and one for the resume, so the blocked Tab sent none.
  auto pauses = EventsOf("pause");
  ASSERT_EQ(pauses.size(), 2u);
  EXPECT_TRUE(pauses[0]["paused"].get<bool>());
  EXPECT_FALSE(pauses[1]["paused"].get<bool>());
}

TEST_F(LevelTest, EscapeAnswersAnOpenConfirmationInsteadOfUnpausing) {
  BuildLevel();
  RunFrames(1);
  gm->PauseLockState(false);
  gm->PauseState(true);
  GameObject* confirm = GameObject::Create("Confirm");
  // The open panel gets Escape first and closes itself here. Only the next Escape, with no panel
  // in the way, reaches the pause state.
  confirm->AddComponent<MenuPanel>()->onCancel = [confirm] { confirm->SetActive(false); };
  RunFrames(1);
  Tap(KeyCode::Escape);
  EXPECT_FALSE(confirm->activeSelf());
  EXPECT_TRUE(gm->IsPaused());
  Tap(KeyCode::Escape);
  EXPECT_FALSE(gm->IsPaused());
}

TEST_F(LevelTest, PauseIsLockedDuringTheIntroThenFreezesTheTimer) {
  BuildLevel();
  RunFrames(1);
  Tap(KeyCode::Tab);
  EXPECT_FALSE(gm->IsPaused());
  EXPECT_EQ(Time::timeScale, 1);

  gm->PauseLockState(false);  // the intro animation ended
  RunSeconds(1.05f);
  // Tab and Escape both toggle the pause; the test pauses with one and resumes with the other.
  Tap(KeyCode::Tab);
  EXPECT_TRUE(gm->IsPaused());
  EXPECT_EQ(Time::timeScale, 0);
  EXPECT_EQ(AudioListener::volume, 0);
  EXPECT_TRUE(gm->pausePanel->activeSelf());
  EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
  int64_t frozen = GameManager::CompletionTime;
  // RunSeconds goes on stepping frames at scale 0, so an unchanged CompletionTime shows that the
  // level timer follows game time, unlike GlobalTimer.
  RunSeconds(5);
  EXPECT_EQ(GameManager::CompletionTime, frozen);

  Tap(KeyCode::Escape);
  EXPECT_FALSE(gm->IsPaused());
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_EQ(AudioListener::volume, 1);
  EXPECT_FALSE(gm->pausePanel->activeSelf());
  EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);

  // A locked game can still be unpaused, never paused.
  gm->PauseState(true);
  gm->PauseLockState(true);
  gm->PauseState(false);
  EXPECT_FALSE(gm->IsPaused());
  gm->PauseState(true);
  EXPECT_FALSE(gm->IsPaused());
}

TEST_F(LevelTest, UnpausingKeepsSoundOffWhenThePlayerTurnedItOff) {
  // Resuming must take the volume from the record. Setting it to 1 regardless would bring back
  // sound the player had switched off.
  GameData::data->soundEnabled = false;
  BuildLevel();
  RunFrames(1);
  gm->PauseLockState(false);
  gm->PauseState(true);
  gm->PauseState(false);
  EXPECT_EQ(AudioListener::volume, 0);
}

// The first report switches anti-aliasing off and the second lowers textures from 1 to 0. Each
// step has to reach the widget, the record and the engine-wide setting. A step is used up once
// taken, so the player's later choice is not overruled.
TEST_F(LevelTest, LowFrameRateStepsEachOnceThenNothing) {
  BuildLevel();
  RunFrames(1);
  gm->LowFPSDetected();
  EXPECT_FALSE(settings->FXAAToggle->isOn());
  EXPECT_FALSE(GameData::data->fxaaEnabled);
  EXPECT_FALSE(FXAA::enabledGlobal);
  gm->LowFPSDetected();
  EXPECT_EQ(settings->textureQualityDropdown->value(), 0);
  EXPECT_EQ(GameData::data->textureQuality, 0);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  // Later reports change nothing, even after the player turned things back up.
  settings->FXAAToggle->SetIsOn(true);
  settings->textureQualityDropdown->SetValue(1);
  gm->LowFPSDetected();
  gm->LowFPSDetected();
  EXPECT_TRUE(settings->FXAAToggle->isOn());
  EXPECT_EQ(settings->textureQualityDropdown->value(), 1);
  RunSeconds(6.5f);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Low FPS detected:<br>FXAA anti-aliasing disabled",
                                               "Low FPS detected:<br>Texture quality reduced"}));
}

// With both settings already low, the steps pass without a message, since telling the player of a
// change that did not happen would mislead.
TEST_F(LevelTest, LowFrameRateStepsSkipWhatIsAlreadyLow) {
  GameData::data->fxaaEnabled = false;
  GameData::data->textureQuality = 0;
  BuildLevel();
  RunFrames(1);
  gm->LowFPSDetected();
  gm->LowFPSDetected();
  RunSeconds(1);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(LevelTest, FrameCounterReportsOnlyAnAverageOf26OrLess) {
  BuildLevel();
  FPSCounter* fps = GameObject::Create("FPS")->AddComponent<FPSCounter>();
  fps->txt = Widget<Text>("FPSText");
  RunFrames(1);
  // Frame times that add up exactly, so the averages are what they say.
  RunSeconds(5.5f, 1.f / 32.f);
  EXPECT_TRUE(settings->FXAAToggle->isOn());
  EXPECT_EQ(fps->txt->text(), "32");
  RunSeconds(5.5f, 1.f / 16.f);
  EXPECT_FALSE(settings->FXAAToggle->isOn());
  EXPECT_EQ(fps->txt->text(), "16");
}

TEST_F(LevelTest, StoredVhsOffDisablesTheEffectWithoutAskingWhileStarting) {
  GameData::data->vhsEnabled = false;
  // Starts at the opposite value, so the false below can only come from start-up applying the
  // record.
  VHSEffect::enabledGlobal = true;
  BuildLevel();
  RunFrames(1);
  EXPECT_FALSE(settings->vhsToggle->isOn());
  EXPECT_FALSE(VHSEffect::enabledGlobal);
  // Start-up moves the same toggle that asks for confirmation in play, so it must do so without
  // opening the panel.
  EXPECT_FALSE(settings->disableVHSConfirmPanel->activeSelf());
}

TEST_F(LevelTest, TurningVhsOffInPlayAsksFirst) {
  BuildLevel();
  RunFrames(1);
  // Moving the toggle only opens the question; the record keeps its value until the answer.
  // Refusing puts the toggle back on, and agreeing is what changes both record and effect.
  settings->vhsToggle->SetIsOn(false);
  EXPECT_TRUE(settings->disableVHSConfirmPanel->activeSelf());
  EXPECT_TRUE(GameData::data->vhsEnabled);
  settings->ConfirmDisableVHS(false);
  EXPECT_TRUE(settings->vhsToggle->isOn());
  EXPECT_TRUE(VHSEffect::enabledGlobal);

  settings->vhsToggle->SetIsOn(false);
  settings->ConfirmDisableVHS(true);
  EXPECT_FALSE(GameData::data->vhsEnabled);
  EXPECT_FALSE(VHSEffect::enabledGlobal);
}

TEST_F(LevelTest, SettingsChangedInPlayAreSavedOnApply) {
  BuildLevel();
  RunFrames(1);
  // Start-up fills the widgets from the record, and that must not count as a change, or opening
  // and closing the settings would save each time.
  settings->ApplySettings();
  EXPECT_TRUE(EventsOf("saved").empty());  // starting up changed nothing worth saving

  settings->sensitivitySlider->SetValue(3.5f);
  settings->soundToggle->SetIsOn(false);
  EXPECT_EQ(AudioListener::volume, 0);
  EXPECT_FLOAT_EQ(GameData::data->sensitivity, 3.5f);
  // Changes act at once but are stored only here. The second call finds nothing new, so there is
  // still one save.
  settings->ApplySettings();
  settings->ApplySettings();
  EXPECT_EQ(EventsOf("saved").size(), 1u);
  EXPECT_NE(store().values[GameData::kStoreKey].find("\"soundEnabled\":false"), std::string::npos);
}

TEST_F(LevelTest, WebPlayerForcesLowTextureChoiceButRendersHigh) {
  Application::SetPlatform(RuntimePlatform::Browser);
  BuildLevel();
  RunFrames(1);
  // The dropdown shows 0 and is locked, yet the record and the real quality stay at 1. Setting the
  // widget must therefore not run the usual path that writes its value back.
  EXPECT_EQ(settings->textureQualityDropdown->value(), 0);
  EXPECT_FALSE(settings->textureQualityDropdown->interactable);
  EXPECT_TRUE(settings->forceLowTexturesLabel->activeSelf());
  EXPECT_EQ(GameData::data->textureQuality, 1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
}

TEST_F(LevelTest, WithTheFacadeTheRecordIsOfferedToCloudAndLeaderboard) {
  GameObject::Create("HalvornSDK")->AddComponent<HalvornSDK>();
  BuildLevel();
  RunFrames(1);
  gm->LevelCompleted();
  // Both services fail in this set-up, so the failure lines count the attempts: completion and
  // game over each make one to the cloud and one to the leaderboard.
  EXPECT_EQ(Log::Count("Cloud save failed"), 1);
  EXPECT_EQ(Log::Count("Leaderboard save failed"), 1);
  gm->GameOver();
  EXPECT_EQ(Log::Count("Cloud save failed"), 2);
  EXPECT_EQ(Log::Count("Leaderboard save failed"), 2);
}

TEST_F(LevelTest, SensitivityReachesThePlayerAndTheLookJoystick) {
  GameData::data->sensitivity = 3;
  // Player and joystick exist before the level starts, so start-up can hand them the stored value.
  // The slider later has to update both again.
  PlayerCntrl* player = GameObject::Create("Player")->AddComponent<PlayerCntrl>();
  JoystickRight* look = GameObject::Create("LookJoystick")->AddComponent<JoystickRight>();
  BuildLevel();
  RunFrames(1);
  EXPECT_FLOAT_EQ(player->sensitivity, 3);
  EXPECT_FLOAT_EQ(look->sensitivity, 3);
  settings->sensitivitySlider->SetValue(6);
  EXPECT_FLOAT_EQ(player->sensitivity, 6);
  EXPECT_FLOAT_EQ(look->sensitivity, 6);
}

TEST_F(LevelTest, ANewManagerReplacesTheOldOne) {
  BuildLevel();
  RunFrames(1);
  GameManager* old = gm;
  // Fetched now because the old manager is gone after the next frame and can no longer be asked
  // for its object.
  GameObject* oldObj = old->gameObject();
  GameManager* fresh = GameObject::Create("GameManager2")->AddComponent<GameManager>();
  // The newcomer wins, the reverse of GlobalTimer, where the first instance stays. Instance
  // switches as soon as the component is added, and the old object's removal a frame later must
  // not clear it.
  EXPECT_EQ(GameManager::Instance, fresh);
  RunFrames(1);
  EXPECT_FALSE(IsAlive(oldObj));
  EXPECT_EQ(GameManager::Instance, fresh);
}

TEST_F(LevelTest, LanguageChoiceGoesThroughTheFacadeAndRetranslatesTheTextureChoices) {
  GameObject::Create("HalvornSDK")->AddComponent<HalvornSDK>();
  BuildLevel();
  RunFrames(1);
  // The choices already on screen must be rewritten on the spot, not just those built at the next
  // start.
  settings->languageDropdown->SetValue(0);
  EXPECT_TRUE(HalvornSDK::IsRus);
  EXPECT_EQ(settings->textureQualityDropdown->options[0].text, "Низкое Качество");
  EXPECT_EQ(settings->textureQualityDropdown->options[1].text, "Высокое Качество");
  settings->languageDropdown->SetValue(1);
  EXPECT_FALSE(HalvornSDK::IsRus);
  EXPECT_EQ(settings->textureQualityDropdown->options[1].text, "High Quality");
}

TEST_F(LevelTest, LosingWindowFocusPausesOnlyOnceTheIntroIsOver) {
  BuildLevel();
  RunFrames(1);
  // Losing focus goes through the same lock as the keys, so it cannot pause the intro.
  Application::NotifyFocus(false);
  EXPECT_FALSE(gm->IsPaused());
  gm->PauseLockState(false);
  Application::NotifyFocus(false);
  EXPECT_TRUE(gm->IsPaused());
  Application::NotifyFocus(true);
  EXPECT_TRUE(gm->IsPaused());  // the player unpauses when ready
}

}  // namespace
}  // namespace ns
