#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "game/bot/AutoplayRounds.h"
#include "game/core/GameData.h"
#include "support/TestWorld.h"

namespace ns::content {
namespace {

class AutoplayRoundsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::Reset();
    RegisterScenes();
    // The level itself is not what is tested here; a stand-in shows it was loaded.
    SceneManager::Register(1, "Level", [] { GameObject::Create("LevelStandIn"); });
    LaunchOptions::Get().autoplay = true;
  }
  void TearDown() override {
    LaunchOptions::Get().autoplay = false;
    LaunchOptions::Get().mode.reset();
    GameData::Reset();
    EngineTest::TearDown();
  }
  // Runs until another scene is built; its index, or -1.
  int NextScene() {
    const int from = SceneManager::activeSceneIndex();
    return RunUntil([&] { return SceneManager::activeSceneIndex() != from; }, 30)
               ? SceneManager::activeSceneIndex()
               : -1;
  }
};

TEST_F(AutoplayRoundsTest, RetriesFromTheResultScreenAndEveryFifthRoundGoesThroughTheMenu) {
  SceneManager::LoadScene(0);
  RunFrames(1);
  ASSERT_TRUE(RunUntil([] { return GameData::dataLoaded; }, 5));
  GameData::data->gameMode = 2;
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE(round);
    SceneManager::LoadScene(round % 2 ? 3 : 2);  // deaths and completions alike
    RunFrames(1);
    if (round % AutoplayRounds::kMenuEvery == 0) {
      ASSERT_EQ(NextScene(), 0);
      EXPECT_EQ(NextScene(), 1);  // the menu starts the same mode at once
      EXPECT_EQ(GameData::data->gameMode, 2);
    } else {
      ASSERT_EQ(NextScene(), 1);
    }
  }
  EXPECT_EQ(AutoplayRounds::rounds(), 6);
}

}  // namespace
}  // namespace ns::content
