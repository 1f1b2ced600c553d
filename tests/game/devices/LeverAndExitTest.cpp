/*
 * Plays levels made by the shared fixture: it pulls levers, uses the exit door and reads the
 * results from the game manager's counters, the marks, the subtitles, the recorded events and the
 * stored save. A test sets the mode or language first, then calls BuildLevel, then runs a frame
 * before it touches a device. The exit refuses until the last lever is pulled, so the tests pull
 * none, some or all of them to choose the outcome.
 */
#include <gtest/gtest.h>

#include "game/core/LevelFixture.h"
#include "game/devices/ExitDoorCntrl.h"
#include "game/devices/LeverCntrl.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace ns {
namespace {

using test::LevelTest;

constexpr const char* kNotYet = "I haven't activated all the levers yet...";

TEST_F(LevelTest, PullingALeverTwiceCountsOnce) {
  BuildLevel(3);
  RunFrames(1);
  levers[0]->Interact();
  levers[0]->Interact();
  EXPECT_EQ(GameManager::LeverCount, 1);
  EXPECT_EQ(GameData::data->leverActivatedCount, 1);
  EXPECT_EQ(EventsOf("lever").size(), 1u);
  EXPECT_FALSE(levers[0]->interactable);
  EXPECT_EQ(levers[0]->gameObject()->layer, 0);
  EXPECT_FALSE(levers[0]->mark->activeSelf());
  EXPECT_EQ(levers[1]->gameObject()->layer, 6);
  EXPECT_TRUE(levers[1]->mark->activeSelf());
}

TEST_F(LevelTest, EarlyExitIsRefusedEveryTimeAndStaysInactive) {
  BuildLevel(3);
  RunFrames(1);
  levers[0]->Interact();
  RunSeconds(5.1f);
  for (int i = 0; i < 2; ++i) {
    exit->Interact();
    RunSeconds(3.1f);
  }
  EXPECT_FALSE(exit->isActive);
  EXPECT_EQ(exit->gameObject()->tag, "ExitDoor");
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], kNotYet);
  EXPECT_EQ(lines[2], kNotYet);
  // A win loads scene 2 within 0.6 s, as the win test shows, so still being elsewhere after these
  // waits means that neither use went through.
  EXPECT_NE(SceneManager::activeSceneIndex(), 2);
}

TEST_F(LevelTest, RefusalInRussian) {
  HalvornSDK::IsRus = true;
  BuildLevel(1);
  RunFrames(1);
  exit->Interact();
  RunFrames(1);
  EXPECT_EQ(subtitleTxt->text(), "Я еще не активировал все рычаги...");
}

TEST_F(LevelTest, ExitMarkShowsOnlyInClassic) {
  for (int mode : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    // Each mode needs a fresh engine, and levers still holds the previous round's pointers, so it
    // is emptied before levers[0] is used again.
    Engine::Reset();
    levers.clear();
    GameData::data->gameMode = mode;
    BuildLevel(1);
    RunFrames(1);
    levers[0]->Interact();
    EXPECT_TRUE(exit->isActive);
    EXPECT_EQ(exit->markObj->activeSelf(), mode == 1);
  }
}

TEST_F(LevelTest, WinningALevelWithThreeLevers) {
  GameData::data->gameMode = 0;
  GameData::data->playthroughtsCount = 7;
  BuildLevel(3);
  RunFrames(1);
  // With the frame before it this makes about 4.08 s of play, which the speedrun counter must
  // store as 4 whole seconds.
  RunSeconds(4.05f);
  for (LeverCntrl* l : levers) l->Interact();
  ASSERT_TRUE(exit->isActive);

  exit->Interact();
  EXPECT_FALSE(exit->isActive);
  EXPECT_EQ(exit->gameObject()->tag, "Untagged");  // the player can no longer use it
  const GameData& d = *GameData::data;
  EXPECT_EQ(d.playthroughtsCount, 8);
  EXPECT_TRUE(d.modesCompleted[0]);
  EXPECT_TRUE(d.modesUnlocked[3]);
  EXPECT_EQ(d.speedrunCounter[0], 4);
  EXPECT_EQ(EventsOf("levelCompleted").size(), 1u);

  // Nothing of a second use reaches the manager again.
  exit->Interact();
  EXPECT_EQ(GameData::data->playthroughtsCount, 8);
  EXPECT_EQ(EventsOf("levelCompleted").size(), 1u);

  RunSeconds(0.6f);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 2);
  // Parsing the stored text proves that the win was saved and not only changed in memory.
  auto stored = GameData::FromJson(store().values[GameData::kStoreKey]);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->speedrunCounter[0], 4);
  EXPECT_EQ(stored->playthroughtsCount, 8);
}

TEST_F(LevelTest, UsingTheExitTakesThePlayersControlAndMakesThemUntouchable) {
  PlayerCntrl* player = GameObject::Create("Player")->AddComponent<PlayerCntrl>();
  player->gameObject()->tag = "Player";
  BuildLevel(1);
  RunFrames(1);
  player->SetState(true, true, false);  // the intro has ended
  levers[0]->Interact();
  exit->Interact();
  EXPECT_FALSE(player->ControlsEnabled());
  EXPECT_EQ(player->gameObject()->tag, "Untagged");
}

TEST_F(LevelTest, LeversCallTheSmilerAndTheLastOneSendsItHunting) {
  using State = SmilerCntrl::AIState;
  GameData::data->gameMode = 1;
  SmilerCntrl* smiler = GameObject::Create("Smiler")->AddComponent<SmilerCntrl>();
  smiler->activateTime = 0.1f;
  smiler->hearingDistance = 30;
  BuildLevel(3);
  levers[1]->transform()->SetPosition({100, 0, 0});  // out of earshot
  RunSeconds(0.5f);
  ASSERT_EQ(smiler->state(), State::Patrolling);

  // The far lever goes first: its 100 units exceed the hearing distance of 30, so the Smiler keeps
  // patrolling. The near lever alerts it, and the third completes the count and forces a locked
  // chase.
  levers[1]->Interact();
  EXPECT_EQ(smiler->state(), State::Patrolling);
  levers[0]->Interact();
  EXPECT_EQ(smiler->state(), State::Alerted);
  levers[2]->Interact();
  EXPECT_EQ(smiler->state(), State::Chase);
  EXPECT_TRUE(smiler->stateLocked());
}

}  // namespace
}  // namespace ns
