#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "content/Scenes.h"
#include "content/level/PlaceMarker.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/ui/UI.h"
#include "game/bot/PlayerBot.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/devices/ExitDoorCntrl.h"
#include "game/devices/LeverCntrl.h"
#include "game/platform/HalvornSDK.h"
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
    HalvornSDK::IsMobile = false;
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

TEST_F(LevelScene, SettingsChangedInThePausePanelAreSavedWhenItCloses) {
  Load();
  RunSeconds(6);  // past the intro, so the pause is unlocked
  GameManager* m = GameManager::Instance;
  for (KeyCode closeWith : {KeyCode::Escape, KeyCode::Tab}) {
    input.Press(KeyCode::Escape);
    RunFrames(1);
    input.Release(KeyCode::Escape);
    RunFrames(1);
    ASSERT_TRUE(m->IsPaused());
    float sens = closeWith == KeyCode::Escape ? 3.5f : 1.25f;
    m->ChangeSensitivity(sens);
    input.Press(closeWith);
    RunFrames(1);
    input.Release(closeWith);
    RunFrames(1);
    ASSERT_FALSE(m->IsPaused());
    auto stored = store().Get("GAME_DATA");
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(stored->find("\"sensitivity\":" + std::string(sens == 3.5f ? "3.5" : "1.25")),
              std::string::npos)
        << *stored;
  }
}

TEST_F(LevelScene, PausePanelMainMenuLeavesTheLevelThoughGameTimeStandsStill) {
  Load();
  RunSeconds(6);
  input.Press(KeyCode::Escape);
  RunFrames(1);
  input.Release(KeyCode::Escape);
  RunFrames(1);
  ASSERT_TRUE(GameManager::Instance->IsPaused());
  GameObject* toMenu = GameObject::Find("ToMenu");
  ASSERT_NE(toMenu, nullptr);
  for (auto& click : toMenu->GetComponent<Button>()->onClick) click();
  RunSeconds(1);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
  EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(LevelScene, VhsConfirmationClosesWithEitherAnswer) {
  Load();
  RunSeconds(6);
  GameObject* panel =
      GameObject::Find("GAME_UI")->transform().Find("DisableVHSConfirmPanel")->gameObject();
  for (const char* answer : {"Yes", "No"}) {
    panel->SetActive(true);
    auto* button =
        panel->transform().Find(std::string("Box/") + answer)->gameObject()->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_FALSE(panel->activeSelf()) << answer;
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
  EXPECT_TRUE(done) << "levers pulled by the bot: " << pulled << ", count "
                    << GameManager::LeverCount;
  EXPECT_EQ(GameManager::LeverCount, 8);
  std::cout << "[ bot      ] completed in " << GameManager::CompletionTime << " s, "
            << EventsOf("bot").size() << " bot events\n";
}

TEST_F(LevelScene, PhoneGetsTouchControlsAndNoKeyTips) {
  // The facade reports the phone; the player reads the platform itself.
  Application::SetPlatform(RuntimePlatform::Phone);
  HalvornSDK::IsMobile = true;
  Load();
  RunSeconds(6);  // they show once the intro hands control over
  GameObject* mobile = GameObject::Find("MobileControls");
  ASSERT_NE(mobile, nullptr);
  EXPECT_TRUE(mobile->activeInHierarchy());
  EXPECT_EQ(GameObject::Find("KeyTips"), nullptr);
  for (const char* button : {"PauseButton", "AWButton", "RunButton"})
    EXPECT_NE(GameObject::Find(button), nullptr) << button;
}

TEST_F(LevelScene, BrokenMapIsReportedNotFatal) {
  const std::string dir = ::testing::TempDir() + "/nosignal_assets";
  std::filesystem::create_directories(dir + "/levels");
  std::ofstream(dir + "/levels/level1.txt") << "grid 4 4\n####\n";
  setenv("NOSIGNAL_ASSETS_DIR", dir.c_str(), 1);
  Load();
  unsetenv("NOSIGNAL_ASSETS_DIR");
  EXPECT_TRUE(Log::Contains("Level not loaded: level1.txt:1: grid without \"end\""));
  EXPECT_EQ(PlayerCntrl::Instance, nullptr);
  RunFrames(10);  // and the game keeps running
}

// Stands in for the monster: only what the bot can sense of it, a body and its chase music.
GameObject* FakeChasingSmiler(const Vector3& at) {
  GameObject* s = GameObject::Create("Smiler");
  s->tag = "Smiler";
  s->transform().SetPosition(at);
  auto clip = std::make_shared<AudioClip>();
  clip->name = "smiler_chase";
  clip->samples.assign(22050, 0.f);
  auto* src = s->AddComponent<AudioSource>();
  src->clip = clip;
  src->loop = true;
  src->Play();
  return s;
}

TEST_F(LevelScene, BotHidesFromAChaseInANearCabinetAndComesOutWhenCalm) {
  LaunchOptions::Get().autoplay = true;
  Load();
  auto* bot = GameObject::FindObjectOfType<PlayerBot>();
  ASSERT_NE(bot, nullptr);
  // Wait until the bot has seen a cabinet close by, then let the chase be heard from the far
  // side of the player.
  Vector3 cabinetAt(0);
  ASSERT_TRUE(RunUntil(
      [&] {
        for (CabinetCntrl* c : GameObject::FindObjectsOfType<CabinetCntrl>())
          if (glm::distance(c->transform()->position(),
                            PlayerCntrl::Instance->transform()->position()) < 8)
            for (auto& e : EventsOf("bot"))
              if (e.value("name", "") == c->gameObject()->name) {
                cabinetAt = c->transform()->position();
                return true;
              }
        return false;
      },
      300, 1.f / 30.f));
  const Vector3 me = PlayerCntrl::Instance->transform()->position();
  GameObject* smiler = FakeChasingSmiler(me - Vec3::Normalized(cabinetAt - me) * 10.f);
  ASSERT_TRUE(RunUntil([] { return PlayerCntrl::Instance->IsInLocker(); }, 30, 1.f / 30.f))
      << PlayerBot::StateName(bot->state());
  EXPECT_FALSE(EventsOf("hide").empty());
  // While it can still be heard the bot stays put; once it is gone it comes out.
  RunSeconds(5, 1.f / 30.f);
  EXPECT_TRUE(PlayerCntrl::Instance->IsInLocker());
  Destroy(smiler);
  EXPECT_TRUE(RunUntil(
      [] {
        return !PlayerCntrl::Instance->IsInLocker() && PlayerCntrl::Instance->ControlsEnabled();
      },
      30, 1.f / 30.f));
  // Out of the cabinet the eye is back at standing height.
  RunSeconds(0.5f, 1.f / 30.f);
  EXPECT_NEAR(PlayerCntrl::Instance->camT->position().y, 1.62f, 0.15f);
}

}  // namespace
}  // namespace ns::content
