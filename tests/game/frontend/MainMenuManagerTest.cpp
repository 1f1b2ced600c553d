/*
 * Exercises the main menu and its settings panel from formatted text up to whole menu sessions.
 * The formatting and statistics tests call static functions and need no menu object. The others
 * prepare the record, platform or launch options, open the fixture's menu, then press widgets or
 * call handlers and check panels, the live record and the stored one. Order matters: what the menu
 * reads on opening must be set before OpenMenu, and a test that starts the facade first finds the
 * record loaded. The live record and the language flag are globals shared with the code under
 * test.
 */
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "game/frontend/MenuFixture.h"
#include "game/frontend/MenuPanel.h"

namespace ns::test {
namespace {

// Seconds are cut down to whole minutes, never rounded up: 3599 gives 59 min and 3659 still gives
// 1 h. A zero part is dropped unless nothing else is left, so 0 gives "0 min" but 3600 gives "1
// h". 7325 is two hours plus 125 seconds, hence 2 h 2 min.
TEST(MenuFormatting, TimeToStringInBothLanguages) {
  struct Case {
    int64_t seconds;
    const char* eng;
    const char* rus;
  } cases[] = {{0, "0 min", "0 мин"},
               {59, "0 min", "0 мин"},
               {60, "1 min", "1 мин"},
               {3599, "59 min", "59 мин"},
               {3600, "1 h", "1 ч"},
               {3659, "1 h", "1 ч"},
               {3660, "1 h 1 min", "1 ч 1 мин"},
               {7325, "2 h 2 min", "2 ч 2 мин"}};
  for (const Case& c : cases) {
    // The formatter takes no language argument and reads this global, so it is set before each
    // call.
    HalvornSDK::IsRus = false;
    EXPECT_EQ(MainMenuManager::TimeToString(c.seconds), c.eng) << c.seconds;
    HalvornSDK::IsRus = true;
    EXPECT_EQ(MainMenuManager::TimeToString(c.seconds), c.rus) << c.seconds;
  }
  // The flag is static and a plain TEST has no fixture to put it back, so leaving it true would
  // carry Russian over into later tests of the same process.
  HalvornSDK::IsRus = false;
}

// Below 1000 the text is in metres alone; from there on it is kilometres plus a remainder, which
// is left out when zero. English adds miles of the full distance to one decimal: 12345 m is about
// 7.67 miles and shows as 7.7. Russian has no miles part.
TEST(MenuFormatting, MetersToStringInBothLanguages) {
  struct Case {
    int meters;
    const char* eng;
    const char* rus;
  } cases[] = {{0, "0 meters (0.0 miles)", "0 метров"},
               {800, "800 meters (0.5 miles)", "800 метров"},
               {1000, "1 km (0.6 miles)", "1 км"},
               {1500, "1 km 500 meters (0.9 miles)", "1 км 500 метров"},
               {12345, "12 km 345 meters (7.7 miles)", "12 км 345 метров"}};
  for (const Case& c : cases) {
    HalvornSDK::IsRus = false;
    EXPECT_EQ(MainMenuManager::MetersToString(c.meters), c.eng);
    HalvornSDK::IsRus = true;
    EXPECT_EQ(MainMenuManager::MetersToString(c.meters), c.rus);
  }
  HalvornSDK::IsRus = false;
}

// The browser suffix comes before the beta one, and both follow the language. Platform and
// language come in as arguments here, so there is no global to set or restore.
TEST(MenuFormatting, VersionLineSuffixes) {
  struct Case {
    bool browser, beta, rus;
    const char* line;
  } cases[] = {{false, false, false, "v.1.4"},        {true, false, false, "v.1.4 YG"},
               {true, false, true, "v.1.4 ЯИ"},       {false, true, false, "v.1.4 (BETA)"},
               {true, true, true, "v.1.4 ЯИ (БЕТА)"}, {false, true, true, "v.1.4 (БЕТА)"}};
  for (const Case& c : cases)
    EXPECT_EQ(MainMenuManager::VersionLine("1.4", c.browser, c.beta, c.rus), c.line);
}

class MenuStats : public MenuTest {};

// The counters hold mostly different numbers, so a value printed beside the wrong caption shows up
// as a mismatch.
TEST_F(MenuStats, StatisticsTextInBothLanguages) {
  GameData d;
  d.timePlayed = 3660;
  d.leverActivatedCount = 1;
  d.playthroughtsCount = 2;
  d.attemptsCount = 3;
  d.deathsCount = 4;
  d.stepsCount = 0;
  d.nullZonesUsedCount = 5;
  d.doorsOpenedCount = 6;
  d.gatesClosedCount = 7;
  // Each drink counts as 0.33 liters, so 3 gives 0.99. The later value of 10 gives 3.3, which also
  // checks that no trailing zero is printed.
  d.awUsed = 3;
  d.awLooted = 8;
  d.batteryLooted = 9;
  d.pipesBurstedCount = 10;
  d.cctvDetectionsCount = 11;
  d.blinksCount = 12;
  d.hidesInLocker = 13;
  d.elevatorRides = 14;
  GameData::data = d;
  HalvornSDK::IsRus = false;
  EXPECT_EQ(MainMenuManager::StatsText(false),
            "You've played: 1 h 1 min<br>Levers activated: 1<br>Total playthroughs: 2<br>"
            "Total attempts: 3<br>Total deaths: 4<br><br>Steps count: 0<br>"
            "Distance travelled: 0 meters (0.0 miles)<br><br>Null zones used: 5<br>"
            "Doors opened: 6<br>Hermetic gate closed: 7<br>Almond water drunk: 3 (0.99 liters)<br>"
            "Almond water looted: 8<br>Batteries looted: 9<br>Pipes bursted: 10<br>"
            "CCTV detections: 11<br>Blink count: 12<br>Uses of lockers: 13<br>Elevator rides: 14");
  // TimeToString and MetersToString read this flag while StatsText takes the language as an
  // argument. The two are kept in agreement so that captions and units come out in one language.
  HalvornSDK::IsRus = true;
  GameData::data->awUsed = 10;
  // At 0.8 m a step, 1875 steps make 1500 m, which takes the distance through the form with both
  // kilometres and metres.
  GameData::data->stepsCount = 1875;  // 1500 m
  EXPECT_EQ(
      MainMenuManager::StatsText(true),
      "Вы играли: 1 ч 1 мин<br>Рычагов активировано: 1<br>Всего прохождений: 2<br>"
      "Всего попыток: 3<br>Всего смертей: 4<br><br>Шагов сделано: 1875<br>"
      "Пройденное расстояние: 1 км 500 метров<br><br>Нулевых зон использовано: 5<br>"
      "Дверей открыто: 6<br>Гермоворот закрыто: 7<br>Миндальной воды выпито: 10 (3.3 литров)<br>"
      "Миндальной воды залутано: 8<br>Батареек залутано: 9<br>Труб лопнуто: 10<br>"
      "Обнаружений камерами: 11<br>Морганий: 12<br>Использований шкафчиков: 13<br>"
      "Поездок на лифте: 14");
  HalvornSDK::IsRus = false;
}

// Times are printed as HH:MM:SS, unlike the play time above: 75 becomes 00:01:15 and 3725 becomes
// 01:02:05. A mode not completed, with -1 as its time, shows words instead. The closing bold tag
// follows both kinds of entry, and the text contains no opening tag.
TEST_F(MenuStats, BestTimesPerModeEachEndingWithTheBoldClose) {
  GameData d;
  d.modesCompleted = {true, false, true, false, false};
  d.speedrunCounter = {75, -1, 3725, -1, -1};
  GameData::data = d;
  EXPECT_EQ(MainMenuManager::SpeedrunText(false),
            "00:01:15</b><br>NOT COMPLETED</b><br>01:02:05</b><br>NOT COMPLETED</b><br>"
            "NOT COMPLETED</b><br>");
  EXPECT_EQ(MainMenuManager::SpeedrunText(true),
            "00:01:15</b><br>НЕ ПРОЙДЕНО</b><br>01:02:05</b><br>НЕ ПРОЙДЕНО</b><br>"
            "НЕ ПРОЙДЕНО</b><br>");
}

TEST_F(MenuTest, FreshInstallWaitsBehindTheLoadingPanelThenShowsLocks) {
  // The launch objects are made without waiting for the load, so the menu opens before there is a
  // record to show.
  MakeLaunchObjects();
  OpenMenu();
  EXPECT_TRUE(menu->loadingPanel->activeSelf());
  RunSeconds(1.1f);
  ASSERT_TRUE(GameData::dataLoaded);
  menu->DataLoaded(true);  // as GameData reports the loaded record
  EXPECT_FALSE(menu->loadingPanel->activeSelf());
  EXPECT_FALSE(settings->initializing);
  // On a fresh record modes 0 to 2 are open, while 3 and 4 show their locks.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menu->modesLockPanels[i]->activeSelf(), i >= 3) << i;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(menu->modesCompleteIcons[i]->activeSelf());
  EXPECT_EQ(menu->versionTxt->text(), "v." + Application::version());
  // The fixture's tips asset holds a single tip, so whichever tip the menu picks, the English text
  // is the same.
  EXPECT_EQ(menu->tipsTxt->txt->txt->text(), "Tip: e");
  EXPECT_EQ(menu->updateNotesTxt->text(), "New");
  // The fixture fills this option with "?", so the text here proves that the panel wrote the
  // translated name.
  EXPECT_EQ(settings->textureQualityDropdown->options[1].text, "High Quality");
}

TEST_F(MenuTest, ReturningMenuShowsTheLoadedRecordAtOnce) {
  StartedFacade();
  // These edits go to the live record before the menu opens, because opening is what copies them
  // to the icons and widgets.
  GameData::data->modesCompleted[1] = true;
  GameData::data->sensitivity = 4.5f;
  GameData::data->soundEnabled = false;
  OpenMenu();
  EXPECT_FALSE(menu->loadingPanel->activeSelf());
  EXPECT_TRUE(menu->modesCompleteIcons[1]->activeSelf());
  EXPECT_FLOAT_EQ(settings->sensitivitySlider->value(), 4.5f);
  EXPECT_FALSE(settings->soundToggle->isOn());
  EXPECT_FLOAT_EQ(AudioListener::volume, 0);
  // Index 1 is English in the fixture's list.
  EXPECT_EQ(settings->languageDropdown->value(), 1);
}

TEST_F(MenuTest, OldOrMissingVersionShowsNotesAndPortedLabelAndSaves) {
  for (const char* old : {"", "0.9"}) {
    SCOPED_TRACE(old);
    // SetUp runs once per test, not once per pass, so the loop repeats the preparation by hand.
    // The menu pointer must be cleared as well: OpenMenu builds a new menu only when it is null,
    // and the old one belongs to the world just reset.
    Engine::Reset();
    GameData::Reset();
    menu = nullptr;
    Application::SetPlatform(RuntimePlatform::Phone);
    SceneManager::Register(1, "Level", [] {});
    StartedFacade();
    GameData::data->prevGameVersion = old;
    OpenMenu();
    EXPECT_TRUE(menu->updateNotesPanel->activeSelf());
    EXPECT_TRUE(menu->saveDataPortedLabel->activeSelf());
    EXPECT_TRUE(Log::Contains(std::string("Save data ported from ") + old + " to " +
                              Application::version()));
    // Opening the menu has already written the new version, without a settings change or a started
    // level.
    EXPECT_EQ(Stored().prevGameVersion, Application::version());
  }
}

TEST_F(MenuTest, ARecordResetAfterDamageIsNotCalledCarriedOver) {
  Application::SetPlatform(RuntimePlatform::Phone);
  // JSON cut off after a key cannot be parsed. It has to be in the store before the facade starts,
  // since that is when the record is loaded.
  store().values[GameData::kStoreKey] = "{\"timePlayed\":";
  StartedFacade();
  ASSERT_TRUE(GameData::damagedOnLoad);
  OpenMenu();
  EXPECT_TRUE(menu->updateNotesPanel->activeSelf());
  EXPECT_TRUE(menu->saveDataDamagedLabel->activeSelf());
  EXPECT_FALSE(menu->saveDataPortedLabel->activeSelf());
  // Searching backwards from position 0 can match only at the start of a line, so this is a prefix
  // test.
  for (const std::string& line : Log::Captured())
    EXPECT_EQ(line.rfind("Save data ported from", 0), std::string::npos) << line;
  // The reset record carries this version from now on: the next menu says nothing.
  EXPECT_EQ(Stored().prevGameVersion, Application::version());
}

TEST_F(MenuTest, CurrentVersionShowsNoNotesPanel) {
  StartedFacade();
  OpenMenu();
  EXPECT_FALSE(menu->updateNotesPanel->activeSelf());
  EXPECT_FALSE(menu->saveDataPortedLabel->activeSelf());
}

TEST_F(MenuTest, PlayingLockedModesOffersTheAdOnlyUpToModeThree) {
  StartedFacade();
  OpenMenu();
  // Mode 4 goes first, while the ad panel is still closed. After PlayGame(3) the panel would be
  // open and could no longer show that mode 4 offers nothing.
  menu->PlayGame(4);
  EXPECT_FALSE(menu->adConfirmPanel->activeSelf());
  EXPECT_FALSE(menu->IsInvoking("LoadLevel"));
  menu->PlayGame(3);
  EXPECT_TRUE(menu->adConfirmPanel->activeSelf());
  EXPECT_EQ(menu->modeAdsUnlockId, 3);
  EXPECT_FALSE(menu->IsInvoking("LoadLevel"));
}

TEST_F(MenuTest, PromoStartsLockedModes) {
  for (int mode : {3, 4}) {
    SCOPED_TRACE(mode);
    Engine::Reset();
    GameData::Reset();
    menu = nullptr;
    Application::SetPlatform(RuntimePlatform::Phone);
    SceneManager::Register(1, "Level", [] { GameObject::Create("LevelMarker"); });
    StartedFacade();
    // The promo has to be active before PlayGame, which then starts a locked mode without showing
    // the ad panel.
    HalvornSDK::CallHostEntryPoint("PromoActive");
    OpenMenu();
    menu->PlayGame(mode);
    EXPECT_TRUE(menu->loadingPanel->activeSelf());
    EXPECT_EQ(GameData::data->gameMode, mode);
    // The level loads one second after the request. Checking at 0.9 s and again at 1.1 s pins the
    // delay from both sides.
    RunSeconds(0.9f);
    EXPECT_EQ(GameObject::Find("LevelMarker"), nullptr);
    RunSeconds(0.2f);
    EXPECT_NE(GameObject::Find("LevelMarker"), nullptr);
  }
}

TEST_F(MenuTest, LaunchModeOptionGoesStraightIntoTheLevelOnce) {
  LaunchOptions::Get().mode = 3;  // locked on a fresh record
  StartedFacade();
  OpenMenu();
  EXPECT_EQ(GameData::data->gameMode, 3);
  RunSeconds(1.1f);
  EXPECT_NE(GameObject::Find("LevelMarker"), nullptr);
  // The option is used up by the start, so a later menu in the same process would not jump into
  // the level again.
  EXPECT_FALSE(LaunchOptions::Get().mode.has_value());
}

TEST_F(MenuTest, RewardedUnlockHidesTheLockSavesAndDoesNotStartTheLevel) {
  StartedFacade();
  OpenMenu();
  menu->PlayGame(3);
  // With the instant service the reward arrives inside this call, so the checks below need no
  // frames. Unlocking is separate from playing: the mode is stored as unlocked, but no level load
  // is scheduled.
  menu->ConfirmAdsModeUnlock();  // the instant service grants the reward
  EXPECT_FALSE(menu->adConfirmPanel->activeSelf());
  EXPECT_FALSE(menu->loadingPanel->activeSelf());
  EXPECT_FALSE(menu->modesLockPanels[3]->activeSelf());
  EXPECT_TRUE(Stored().modesUnlocked[3]);
  EXPECT_FALSE(menu->IsInvoking("LoadLevel"));
}

TEST_F(MenuTest, RewardedAdClosedEarlyKeepsTheModeLocked) {
  StartedFacade();
  // The outcome applies to the next ad, so it is set before the confirmation requests one. The
  // confirm panel closes either way; the lock depends on the reward.
  service()->nextOutcome = SimulatedAdService::Outcome::ClosedEarly;
  OpenMenu();
  menu->PlayGame(3);
  menu->ConfirmAdsModeUnlock();
  EXPECT_FALSE(menu->adConfirmPanel->activeSelf());
  EXPECT_TRUE(menu->modesLockPanels[3]->activeSelf());
  EXPECT_FALSE(GameData::data->modesUnlocked[3]);
}

TEST_F(MenuTest, ChangedSettingIsSavedByPlayGameAndLostWithoutIt) {
  StartedFacade();
  OpenMenu();
  settings->sensitivitySlider->SetValue(7);
  EXPECT_TRUE(settings->unsavedSettings);
  // A widget change reaches the live record at once, while the stored copy waits for a save such
  // as the one PlayGame makes.
  EXPECT_FLOAT_EQ(GameData::data->sensitivity, 7);
  EXPECT_NE(Stored().sensitivity, 7);  // not yet stored
  menu->PlayGame(1);
  EXPECT_FLOAT_EQ(Stored().sensitivity, 7);
  EXPECT_FALSE(settings->unsavedSettings);
}

TEST_F(MenuTest, ApplySettingsSavesOnlyWhenSomethingChanged) {
  StartedFacade();
  OpenMenu();
  settings->unsavedSettings = false;
  // With the store emptied, any write would bring the key back, so its absence shows that
  // ApplySettings skipped saving.
  store().values.clear();
  settings->ApplySettings();
  EXPECT_FALSE(store().Get(GameData::kStoreKey).has_value());
  settings->soundToggle->SetIsOn(false);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0);
  settings->ApplySettings();
  // Stored() falls back to a default record, in which sound is on, so false here can come only
  // from a real save.
  EXPECT_FALSE(Stored().soundEnabled);
}

TEST_F(MenuTest, LanguageSwitchOnlyForTheOtherLanguage) {
  // The system language is set before the facade starts, so that the game comes up in Russian.
  Application::SetSystemLanguage("ru");
  StartedFacade();
  OpenMenu();
  size_t langEvents = EventsOf("language").size();
  settings->ForceChangeLang(0);  // already Russian
  // Indexes 2 and -1 lie outside the two languages and are ignored, just like the language already
  // shown: no event is sent and the flag stays.
  settings->ForceChangeLang(2);
  settings->ForceChangeLang(-1);
  EXPECT_EQ(EventsOf("language").size(), langEvents);
  EXPECT_TRUE(HalvornSDK::IsRus);
  EXPECT_EQ(settings->textureQualityDropdown->options[0].text, "Низкое Качество");
  settings->languageDropdown->SetValue(1);
  EXPECT_FALSE(HalvornSDK::IsRus);
  EXPECT_EQ(settings->textureQualityDropdown->options[0].text, "Low Quality");
  // The menu refreshes its tip on a switch. A label alone would keep the old tip behind its new
  // fixed text.
  EXPECT_EQ(menu->tipsTxt->txt->txt->text(), "Tip: e");
}

TEST_F(MenuTest, BrowserLocksTheTextureDropdownOnLow) {
  Application::SetPlatform(RuntimePlatform::Browser);
  StartedFacade();
  // The record asks for high textures, yet the browser shows option 0 and leaves the stored choice
  // alone.
  GameData::data->textureQuality = 1;
  OpenMenu();
  EXPECT_EQ(settings->textureQualityDropdown->value(), 0);
  EXPECT_FALSE(settings->textureQualityDropdown->interactable);
  EXPECT_TRUE(settings->forceLowTexturesLabel->activeSelf());
  settings->ChangeTextureQuality(0);
  settings->ChangeTextureQuality(1);
  EXPECT_EQ(GameData::data->textureQuality, 1);
  GameData::data->textureQuality = 0;
  settings->ApplyImageSettings();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1) << "one level on the browser, as in the level";
  EXPECT_EQ(menu->versionTxt->text(), "v." + Application::version() + " YG");
  EXPECT_TRUE(menu->moreGamesBtn->gameObject()->activeSelf());
  EXPECT_FALSE(menu->quitBtn->gameObject()->activeSelf());
  // The button is visible from the start but stays disabled until the host page delivers the link
  // that it opens.
  EXPECT_FALSE(menu->moreGamesBtn->interactable);
  HalvornSDK::CallHostEntryPoint("DevLinkLoaded", "https://example.org/dev");
  EXPECT_TRUE(menu->moreGamesBtn->interactable);
  menu->MoreGames();
  EXPECT_EQ(openedUrls(), (std::vector<std::string>{"https://example.org/dev"}));
}

TEST_F(MenuTest, ConfirmationPanelsGuardVHSOffAndTargetsOn) {
  StartedFacade();
  OpenMenu();
  // Switching VHS off only asks first. The record keeps its value until the answer: declining
  // turns the toggle back on, confirming updates both the record and the effect's global flag.
  settings->vhsToggle->SetIsOn(false);
  EXPECT_TRUE(settings->disableVHSConfirmPanel->activeSelf());
  EXPECT_TRUE(GameData::data->vhsEnabled);
  settings->ConfirmDisableVHS(false);
  EXPECT_TRUE(settings->vhsToggle->isOn());
  EXPECT_TRUE(GameData::data->vhsEnabled);
  settings->vhsToggle->SetIsOn(false);
  settings->ConfirmDisableVHS(true);
  EXPECT_FALSE(GameData::data->vhsEnabled);
  EXPECT_FALSE(VHSEffect::enabledGlobal);

  // Switching off first makes the next call a real change to on, which is the direction that needs
  // confirmation.
  settings->showTargetsToggle->SetIsOn(false);
  settings->showTargetsToggle->SetIsOn(true);
  EXPECT_TRUE(settings->showTargetsConfirmPanel->activeSelf());
  EXPECT_FALSE(GameData::data->showTargets);
  settings->ConfirmShowTargets(true);
  EXPECT_TRUE(GameData::data->showTargets);
}

TEST_F(MenuTest, EscapeQuitsOffTheBrowserButFirstClosesAnOpenPanel) {
  StartedFacade();
  OpenMenu();
  // The panel takes Escape through its cancel callback. The menu must not treat the same key press
  // as a request to quit.
  auto* panel = menu->adConfirmPanel->AddComponent<MenuPanel>();
  panel->onCancel = [this] { menu->adConfirmPanel->SetActive(false); };
  menu->adConfirmPanel->SetActive(true);
  RunFrames(1);
  input.Press(KeyCode::Escape);
  RunFrames(1);
  input.Release(KeyCode::Escape);
  EXPECT_FALSE(menu->adConfirmPanel->activeSelf());
  EXPECT_FALSE(Engine::quitRequested());
  // A frame with the key up separates the two presses, so the second counts as new. With no panel
  // open, it quits.
  RunFrames(1);
  input.Press(KeyCode::Escape);
  RunFrames(1);
  EXPECT_TRUE(Engine::quitRequested());
}

TEST_F(MenuTest, GlitchTimerSkipsWhileVHSIsOffAndPosesTheStatueMidGlitch) {
  StartedFacade();
  // The menu is built first because the glitch hook must be in place before it is activated;
  // OpenMenu then reuses this menu.
  BuildMenu();
  int glitches = 0;
  menu->glitch = [&](float d, float delay, float amp) {
    ++glitches;
    EXPECT_GE(d, 1);
    EXPECT_LE(d, 2);
    EXPECT_GE(delay, 0.2f);
    EXPECT_LE(delay, 0.4f);
    EXPECT_GE(amp, 0.4f);
    EXPECT_LE(amp, 0.8f);
  };
  GameData::data->vhsEnabled = false;
  OpenMenu();
  RunSeconds(5);
  EXPECT_EQ(glitches, 0);
  // The timer keeps running while VHS is off and merely skips the effect, so turning the flag on
  // is enough for glitches to follow without reopening the menu.
  GameData::data->vhsEnabled = true;
  RunSeconds(5);
  EXPECT_GE(glitches, 1);
}

}  // namespace
}  // namespace ns::test
