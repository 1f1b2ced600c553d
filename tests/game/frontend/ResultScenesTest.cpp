/*
 * Checks the two scenes that follow an attempt, completion and death, from their texts to the way
 * out through an ad. A test fills the global record and the last attempt's figures, then activates
 * the scene object, which reads them as it starts. Leaving goes through an ad request and then a
 * one-second delay before the next scene loads; marker objects show which scene arrived and when.
 */
#include "game/frontend/DeathSceneManager.h"
#include "game/frontend/LevelCompletedSceneManager.h"
#include "game/frontend/MenuFixture.h"

namespace ns::test {
namespace {

// Adds a marker for the menu scene to the level marker of the base fixture, and starts the facade
// so that ads and the banner work.
class ResultTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    SceneManager::Register(0, "Menu", [] { GameObject::Create("MenuMarker"); });
    StartedFacade();
    RunSeconds(62);  // past the pacing window of the first ad, so requests here are paced
  }
  // The parent should still be inactive here, so that the translator does not start before its
  // English text is set.
  TextTranslator* Label(GameObject* parent, const std::string& rus, const std::string& eng) {
    GameObject* go = GameObject::Create("Label", &parent->transform());
    go->AddComponent<Text>()->SetText(rus);
    auto* t = go->AddComponent<TextTranslator>();
    t->engStr = eng;
    return t;
  }
  LevelCompletedSceneManager* Completed() {
    GameObject* go = GameObject::Create("Completed");
    // Kept inactive until the references are filled, because the manager writes its texts on
    // starting. Values such as the game mode must be in the record before this helper is called.
    go->SetActive(false);
    auto* m = go->AddComponent<LevelCompletedSceneManager>();
    m->timeTxt = GameObject::Create("Time", &go->transform())->AddComponent<Text>();
    m->speedrunTimeTxt = GameObject::Create("Record", &go->transform())->AddComponent<Text>();
    m->gameModeNameTxt = GameObject::Create("Mode", &go->transform())->AddComponent<Text>();
    m->loadingPanel = GameObject::Create("Loading", &go->transform());
    m->loadingPanel->SetActive(false);
    go->SetActive(true);
    RunFrames(1);
    return m;
  }
};

// The best time is compared after it has been stored, so equality with this attempt is what marks
// a new record: 90 against 90 does, 60 against 95 shows 00:01:00. Matching an older best exactly
// would read as a new record too.
TEST(ResultRecordLine, NewRecordOnlyWhenTheBestEqualsThisAttempt) {
  struct Case {
    int64_t best, time;
    bool rus;
    const char* line;
  } cases[] = {{90, 90, false, "New record!"},  // first completion: stored as the best
               {90, 90, true, "Новый рекорд!"},
               {60, 95, false, "Record: 00:01:00"},  // slower: the old best is shown
               {3725, 4000, true, "Рекорд: 01:02:05"}};
  for (const Case& c : cases)
    EXPECT_EQ(LevelCompletedSceneManager::RecordLine(c.best, c.time, c.rus), c.line);
}

TEST_F(ResultTest, LevelCompletedShowsTimeRecordModeAndTheBannerOnTop) {
  GameData::data->gameMode = 2;
  // The best of 61 s differs from this attempt's 75 s, so the record line has to show the old
  // time.
  GameData::data->speedrunCounter[2] = 61;
  GameManager::CompletionTime = 75;
  LevelCompletedSceneManager* m = Completed();
  EXPECT_EQ(m->timeTxt->text(), "Completion time: 00:01:15");
  EXPECT_EQ(m->speedrunTimeTxt->text(), "Record: 00:01:01");
  EXPECT_EQ(m->gameModeNameTxt->text(), GameManager::GetGameModeName(2, false));
  ASSERT_NE(AdsStickyController::AdView, nullptr);
  EXPECT_TRUE(AdsStickyController::AdView->visible());
  EXPECT_EQ(AdsStickyController::AdView->position(), BannerPosition::TopCenter);
  EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(ResultTest, DeathSceneAppendsModeTimeAndLeversToItsCaptions) {
  HalvornSDK::IsRus = true;
  GameData::data->gameMode = 3;
  // 125 seconds are shown as 00:02:05. The captions come from the labels; the manager adds only
  // the part after them.
  GameManager::CompletionTime = 125;
  GameManager::LeverCount = 3;
  GameObject* go = GameObject::Create("Death");
  go->SetActive(false);
  auto* m = go->AddComponent<DeathSceneManager>();
  m->gameModeTxt = Label(go, "Режим:", "Mode:");
  m->timeTxt = Label(go, "Время:", "Time:");
  m->leverTxt = Label(go, "Рычаги:", "Levers:");
  m->totalLeverCount = 8;
  go->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(m->leverTxt->txt->text(), "Рычаги: 3/8");
  EXPECT_EQ(m->timeTxt->txt->text(), "Время: 00:02:05");
  EXPECT_EQ(m->gameModeTxt->txt->text(), "Режим: " + GameManager::GetGameModeName(3, true));
  // A switch replaces the caption and keeps the appended count, without the scene being started
  // again.
  sdk->ForceLang(1);
  EXPECT_EQ(m->leverTxt->txt->text(), "Levers: 3/8");
  EXPECT_EQ(AdsStickyController::AdView->position(), BannerPosition::BottomCenter);
}

TEST_F(ResultTest, RetryKeepsTheModeHidesTheBannerAndLoadsOneSecondAfterTheAd) {
  GameData::data->gameMode = 2;
  LevelCompletedSceneManager* m = Completed();
  // Without this the ad would finish inside the request, and there would be no waiting to observe.
  service()->instant = false;
  m->RetryRequest();
  EXPECT_TRUE(m->loadingPanel->activeSelf());
  ASSERT_TRUE(service()->showing());
  RunSeconds(2);
  EXPECT_EQ(GameObject::Find("LevelMarker"), nullptr);  // still waiting for the ad
  // Lets the ad run its full length before it is closed.
  RunSeconds(service()->adSeconds);
  service()->Close();
  EXPECT_FALSE(AdsStickyController::AdView->visible());
  // The second is counted from the closing of the ad, not from the button press: no level at 0.9
  // s, loaded by 1.1 s.
  RunSeconds(0.9f);
  EXPECT_EQ(GameObject::Find("LevelMarker"), nullptr);
  RunSeconds(0.2f);
  EXPECT_NE(GameObject::Find("LevelMarker"), nullptr);
  EXPECT_EQ(GameData::data->gameMode, 2);
}

TEST_F(ResultTest, MenuButtonKeepsTheBannerAndAPacedAdSkipsStraightToTheDelay) {
  sdk->ShowAd([] {});  // an ad just now: the next request is paced out
  LevelCompletedSceneManager* m = Completed();
  m->ToMainMenuRequest();
  m->ToMainMenuRequest();  // a second press changes nothing
  EXPECT_TRUE(Log::Contains("Ad called too early. Skipped"));
  // Unlike a retry, going to the menu leaves the banner on screen.
  EXPECT_TRUE(AdsStickyController::AdView->visible());
  // A skipped ad still leads to the same one-second delay, so the menu is there after 1.1 s.
  RunSeconds(1.1f);
  EXPECT_NE(GameObject::Find("MenuMarker"), nullptr);
}

}  // namespace
}  // namespace ns::test
