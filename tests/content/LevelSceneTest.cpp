#include <gtest/gtest.h>

#include <iostream>

#include "content/Scenes.h"
#include "content/level/PlaceMarker.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/platform/LaunchOptions.h"
#include "game/bot/PlayerBot.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/devices/ExitDoorCntrl.h"
#include "game/devices/LeverCntrl.h"
#include "game/player/CabinetCntrl.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::content {
namespace {

class LevelScene : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::data = GameData();
    GameData::data->gameMode = 0;
    RegisterScenes();
  }
  void TearDown() override {
    LaunchOptions::Get().autoplay = false;
    EngineTest::TearDown();
  }
  void Load() {
    SceneManager::LoadScene(1);
    RunFrames(1);
  }
};

TEST_F(LevelScene, BuildsEveryObjectTheRoundNeeds) {
  Load();
  ASSERT_NE(PlayerCntrl::Instance, nullptr);
  ASSERT_NE(GameManager::Instance, nullptr);
  ASSERT_NE(ExitDoorCntrl::Instance, nullptr);
  EXPECT_NE(GameObject::Find("GAME_UI"), nullptr);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Lever").size(), 8u);
  EXPECT_GE(GameObject::FindGameObjectsWithTag("Cabinet").size(), 8u);
  EXPECT_FALSE(PlaceMarker::OfKind("gate").empty());
  EXPECT_TRUE(NavGrid::built());
  EXPECT_FALSE(Log::Contains("Level not loaded"));
  // Levers, cabinets and the exit are usable: on the interaction layer, with a collider.
  const int interact = LayerMask::NameToLayer("Interact");
  for (const char* tag : {"Lever", "Cabinet", "ExitDoor"})
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
      EXPECT_EQ(g->layer, interact) << g->name;
      EXPECT_NE(g->GetComponent<BoxCollider>(), nullptr) << g->name;
    }
}

TEST_F(LevelScene, PlayerStandsOnTheFloorAndWallsStopIt) {
  Load();
  RunSeconds(6);  // the intro ends and control comes back
  PlayerCntrl* p = PlayerCntrl::Instance;
  ASSERT_TRUE(p->ControlsEnabled());
  const Vector3 start = p->transform()->position();
  EXPECT_NEAR(start.y, 0, 0.1);
  // Walking into a wall for a while never puts the player inside it.
  input.Press(KeyCode::W);
  RunSeconds(20);
  input.Release(KeyCode::W);
  const Vector3 end = p->transform()->position();
  EXPECT_NEAR(end.y, 0, 0.1);
  EXPECT_TRUE(NavGrid::IsWalkable(end) || glm::distance(NavGrid::ClosestWalkable(end), end) < 0.6f);
}

TEST_F(LevelScene, BotFinishesPracticeMode) {
  LaunchOptions::Get().autoplay = true;
  Load();
  const bool done = RunUntil([] { return SceneManager::activeSceneIndex() == 2; }, 900, 1.f / 30.f);
  int pulled = 0;
  for (auto& e : EventsOf("bot"))
    if (e.contains("pulled")) ++pulled;
  EXPECT_TRUE(done) << "levers pulled by the bot: " << pulled << ", count " << GameManager::LeverCount;
  EXPECT_EQ(GameManager::LeverCount, 8);
  std::cout << "[ bot      ] completed in " << GameManager::CompletionTime << " s, " << EventsOf("bot").size()
            << " bot events\n";
}

}  // namespace
}  // namespace ns::content
