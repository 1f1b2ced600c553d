/*
 * Plays the menu and the two result scenes with simulated mouse clicks and key presses, and checks
 * captions, panels, the saved record, ads and scene changes. Tests first call Launch, which sets
 * platform and language and lets the menu settle; then Click and Key feed the fake input one frame
 * at a time. The level is only a marker object, so finding "LevelMarker" means that it was loaded.
 * GameData and the GameManager counters are static state: the fixture resets the record before and
 * after each test.
 */
#include "content/Scenes.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Render.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/frontend/DeathSceneManager.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/TextTranslator.h"
#include "game/frontend/TipsText.h"
#include "game/platform/AdsManager.h"
#include "game/platform/HalvornSDK.h"
#include "game/platform/SimulatedAdService.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// The real scenes 0, 2 and 3, played with the mouse and the keyboard. Scene 1 is a stand-in.
class MenuSceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::Reset();
    LaunchOptions::Get().hostCalls.clear();
    content::RegisterScenes();
    // Comes after RegisterScenes so that the marker replaces the real level at index 1.
    SceneManager::Register(1, "Level", [] { GameObject::Create("LevelMarker"); });
  }
  void TearDown() override {
    EngineTest::TearDown();
    GameData::Reset();
  }
  void Launch(RuntimePlatform p, const std::string& lang = "en") {
    // Platform and language go in before the load, because the menu picks its buttons and captions
    // by them as it starts.
    Application::SetPlatform(p);
    Application::SetSystemLanguage(lang);
    SceneManager::LoadScene(0);
    RunSeconds(1.5f);  // start-up, record loaded, fade done
  }
  GameObject* Named(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    return go;
  }
  // A left click in the middle of the object's rect, as a player's mouse would.
  void Click(GameObject* go) {
    // A failed ASSERT in a helper leaves only the helper; the test that called it carries on.
    ASSERT_NE(go, nullptr);
    auto* rt = go->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr) << go->name;
    Vector4 r = rt->ScreenRect();
    // ScreenRect gives x, y, width and height, so a rect of {100, 40, 200, 60} is clicked at (200,
    // 70).
    input.next.mousePosition = {r.x + r.z / 2, r.y + r.w / 2};
    input.next.mouseButtons[0] = true;
    // Press and release each get a frame of their own, so the control sees the button go down and
    // then up.
    RunFrames(1);
    input.next.mouseButtons[0] = false;
    RunFrames(1);
  }
  void Key(KeyCode k) {
    input.Press(k);
    RunFrames(1);
    input.Release(k);
    RunFrames(1);
  }
  // Null when the mediation manager is of another type, as the cast is checked at run time.
  SimulatedAdService* service() const {
    return dynamic_cast<SimulatedAdService*>(AdsManager::MediationManager);
  }
};

TEST_F(MenuSceneTest, MenuHasCameraStatueModesAndShowsTheRecord) {
  Launch(RuntimePlatform::Desktop);
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_EQ(Camera::main()->gameObject()->tag, "MainCamera");
  ASSERT_NE(MainMenuManager::Instance, nullptr);
  MainMenuManager* m = MainMenuManager::Instance;
  EXPECT_NE(m->menuStatue, nullptr);
  EXPECT_FALSE(m->loadingPanel->activeSelf());
  ASSERT_EQ(m->modesLockPanels.size(), 5u);
  // On a fresh record mode 3 is locked and mode 1 is open; the ad tests below rely on mode 3 being
  // locked.
  EXPECT_TRUE(m->modesLockPanels[3]->activeSelf());
  EXPECT_FALSE(m->modesLockPanels[1]->activeSelf());
  EXPECT_EQ(Named("Mode2")->GetComponentInChildren<Text>()->text(), "\"Don't blink\"");
  // The desktop menu offers Quit and hides the button for more games.
  EXPECT_TRUE(m->quitBtn->gameObject()->activeSelf());
  EXPECT_FALSE(m->moreGamesBtn->gameObject()->activeSelf());
  EXPECT_NE(m->tipsTxt->txt->txt->text(), "Tip: ");  // a tip is shown
}

TEST_F(MenuSceneTest, RussianSystemShowsRussianCaptionsAndTheDropdownSwitchesThem) {
  Launch(RuntimePlatform::Desktop, "ru");
  EXPECT_EQ(Named("Mode0")->GetComponentInChildren<Text>()->text(), "Практика");
  Click(Named("SettingsButton"));
  MainMenuManager* m = MainMenuManager::Instance;
  EXPECT_EQ(m->settings->languageDropdown->value(), 0);
  // Entry 0 is Russian and entry 1 English. No frame is run before the checks, so the captions
  // have to change within this call, including the one on a closed dropdown.
  m->settings->languageDropdown->SetValue(1);  // as a pick from its list
  EXPECT_FALSE(HalvornSDK::IsRus);
  EXPECT_EQ(Named("Mode0")->GetComponentInChildren<Text>()->text(), "Practice");
  EXPECT_EQ(m->settings->textureQualityDropdown->captionText->text(), "High Quality");
}

TEST_F(MenuSceneTest, AClickShorterThanAFrameActsOnceOnAMenuControl) {
  Launch(RuntimePlatform::Desktop);
  Click(Named("SettingsButton"));
  // The sound toggle sits on its own tab, which has to be open before the toggle can be clicked.
  Click(Named("SoundTab"));
  GameObject* sound = MainMenuManager::Instance->settings->soundToggle->gameObject();
  const Vector4 r = sound->GetComponent<RectTransform>()->ScreenRect();
  input.next.mousePosition = {r.x + r.z / 2, r.y + r.w / 2};
  // Press and release fall within one frame here, unlike in the Click helper. A second frame is
  // run so that a repeated toggle would show up as sound switched back on.
  input.Click();
  RunFrames(2);
  EXPECT_FALSE(GameData::data->soundEnabled) << "toggled once, not lost and not twice";
  EXPECT_EQ(EventsOf("settings").size(), 1u);
}

TEST_F(MenuSceneTest, MouseStartsAModeAndTheLevelLoadsASecondLater) {
  Launch(RuntimePlatform::Desktop);
  Click(Named("Mode1"));
  EXPECT_TRUE(MainMenuManager::Instance->loadingPanel->activeSelf());
  EXPECT_EQ(GameData::data->gameMode, 1);
  RunSeconds(1.1f);
  EXPECT_NE(GameObject::Find("LevelMarker"), nullptr);
}

TEST_F(MenuSceneTest, LockedModeOpensTheAdPanelAndEscapeClosesItWithoutQuitting) {
  Launch(RuntimePlatform::Phone);
  Click(Named("Mode3"));
  GameObject* adPanel = MainMenuManager::Instance->adConfirmPanel;
  EXPECT_TRUE(adPanel->activeSelf());
  Key(KeyCode::Escape);
  EXPECT_FALSE(adPanel->activeSelf());
  EXPECT_FALSE(Engine::quitRequested());
  // Each Escape undoes one layer: the first closes the panel, and the second, with nothing left
  // open, quits.
  Key(KeyCode::Escape);
  EXPECT_TRUE(Engine::quitRequested());
}

TEST_F(MenuSceneTest, WatchingTheRewardedAdUnlocksTheMode) {
  Launch(RuntimePlatform::Phone);
  Click(Named("Mode3"));
  Click(Named("AdConfirmPanel")->transform().Find("Box/YesButton")->gameObject());
  ASSERT_TRUE(service()->showing());
  // The ad lasts adSeconds; the extra 0.2 s gets clearly past its end before Close is clicked.
  RunSeconds(service()->adSeconds + 0.2f);
  Click(Named("SimulatedAd")->transform().Find("Close")->gameObject());
  EXPECT_FALSE(MainMenuManager::Instance->modesLockPanels[3]->activeSelf());
  EXPECT_TRUE(GameData::data->modesUnlocked[3]);
  // The reward unlocks the mode but does not start it: no loading panel and no level.
  EXPECT_FALSE(MainMenuManager::Instance->loadingPanel->activeSelf());
  EXPECT_EQ(GameObject::Find("LevelMarker"), nullptr);
}

TEST_F(MenuSceneTest, SettingsPanelSavesWhenItClosesAndVHSOffAsksFirst) {
  Launch(RuntimePlatform::Desktop);
  Click(Named("SettingsButton"));
  MainMenuManager* m = MainMenuManager::Instance;
  Click(m->settings->vhsToggle->gameObject());
  // The click alone does not settle it; the effect goes off only once the question is answered
  // with yes.
  EXPECT_TRUE(m->settings->disableVHSConfirmPanel->activeSelf());
  Key(KeyCode::Return);  // yes
  EXPECT_FALSE(m->settings->disableVHSConfirmPanel->activeSelf());
  EXPECT_FALSE(GameData::data->vhsEnabled);
  EXPECT_FALSE(VHSEffect::enabledGlobal);
  Key(KeyCode::Escape);  // leaves the settings, saving them
  EXPECT_FALSE(Named("MenuPanels")->transform().Find("SettingsPanel")->gameObject()->activeSelf());
  // Parsed from the store and not read from GameData::data, which would hold the new value even if
  // nothing had been saved.
  auto stored = GameData::FromJson(store().Get(GameData::kStoreKey).value_or(""));
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->vhsEnabled);
}

TEST_F(MenuSceneTest, DeathSceneRetryGoesThroughTheAdAndBackToTheLevel) {
  Launch(RuntimePlatform::Phone);
  GameData::data->gameMode = 1;
  // The death scene takes its figures from these statics when it loads, so they are set before
  // LoadScene; 3 levers out of 8 give the text checked below.
  GameManager::LeverCount = 3;
  GameManager::CompletionTime = 40;
  SceneManager::LoadScene(3);
  RunSeconds(1);
  auto* death = GameObject::FindObjectOfType<DeathSceneManager>();
  ASSERT_NE(death, nullptr);
  EXPECT_EQ(death->totalLeverCount, 8);
  EXPECT_EQ(death->leverTxt->txt->text(), "Levers pulled: 3/8");
  Click(Named("RetryButton"));
  ASSERT_TRUE(service()->showing());  // the first ad of the run is always shown
  RunSeconds(service()->adSeconds + 0.2f);
  Click(Named("SimulatedAd")->transform().Find("Close")->gameObject());
  // The level again loads about a second after the ad is closed, and the chosen mode must survive
  // the trip.
  RunSeconds(1.2f);
  EXPECT_NE(GameObject::Find("LevelMarker"), nullptr);
  EXPECT_EQ(GameData::data->gameMode, 1);
}

TEST_F(MenuSceneTest, LevelCompletedEscapeReturnsToTheMenuWhichShowsTheRecordAtOnce) {
  Launch(RuntimePlatform::Desktop);
  GameData::data->modesCompleted[1] = true;
  SceneManager::LoadScene(2);
  RunSeconds(1);
  Key(KeyCode::Escape);
  RunSeconds(1.2f);
  ASSERT_NE(MainMenuManager::Instance, nullptr);
  EXPECT_FALSE(MainMenuManager::Instance->loadingPanel->activeSelf());
  EXPECT_TRUE(MainMenuManager::Instance->modesCompleteIcons[1]->activeSelf());
  // The menu scene has loaded twice by now, at launch and on the way back, yet there must be a
  // single HalvornSDK.
  EXPECT_EQ(GameObject::FindObjectsOfType<HalvornSDK>().size(), 1u);
}

}  // namespace
}  // namespace ns::test
