/*
 * Plays the real level through simulated input and checks what it builds, its pause panel and
 * settings, touch controls, a lever pull, a refused map and the bot. Load runs a single frame;
 * most tests then run 6 s so that the intro is over and both controls and pause are available.
 * Results are read from the singletons, the stored record, the active scene index and the logged
 * events. The shared fixture gives each test a fresh game record and afterwards switches off
 * autoplay and the mobile flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "content/LevelSceneFixture.h"
#include "content/Scenes.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/ui/UI.h"
#include "game/bot/PlayerBot.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/devices/ExitDoorCntrl.h"
#include "game/devices/GateCntrl.h"
#include "game/devices/LeverCntrl.h"
#include "game/frontend/SettingsPanel.h"
#include "game/platform/HalvornSDK.h"
#include "game/player/CabinetCntrl.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::content {
namespace {

class LevelScene : public LevelSceneFixture {
 protected:
  // One frame only builds the scene, so a test that needs started objects has to run further
  // frames itself.
  void Load() { LoadLevel(1); }
};

TEST_F(LevelScene, BuildsEveryObjectTheRoundNeeds) {
  Load();
  ASSERT_NE(PlayerCntrl::Instance, nullptr);
  ASSERT_NE(GameManager::Instance, nullptr);
  ASSERT_NE(ExitDoorCntrl::Instance, nullptr);
  EXPECT_NE(GameObject::Find("GAME_UI"), nullptr);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Lever").size(), 8u);
  EXPECT_GE(GameObject::FindGameObjectsWithTag("Cabinet").size(), 8u);
  EXPECT_EQ(GameObject::FindObjectsOfType<GateCntrl>().size(), 1u);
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
    // The key is down for one frame and up for the next, so that each press is seen as a new one.
    input.Press(KeyCode::Escape);
    RunFrames(1);
    input.Release(KeyCode::Escape);
    RunFrames(1);
    ASSERT_TRUE(m->IsPaused());
    // Each closing key gets its own value, so the second round cannot pass on what the first one
    // stored. Both values are exact in binary, which keeps their stored text predictable.
    float sens = closeWith == KeyCode::Escape ? 3.5f : 1.25f;
    m->settings->ChangeSensitivity(sens);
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
  // Calls the button's handlers directly, without a pointer; a later test reaches the same button
  // with a mouse click.
  for (auto& click : toMenu->GetComponent<Button>()->onClick) click();
  // Leaving resumes time first, then the usual 1.5 s of the loading panel.
  RunSeconds(2);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
  EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(LevelScene, VhsConfirmationClosesWithEitherAnswer) {
  Load();
  RunSeconds(6);
  GameManager::Instance->PauseState(true);  // the question is asked over the pause panel
  GameObject* panel = GameManager::Instance->settings->disableVHSConfirmPanel;
  ASSERT_NE(panel, nullptr);
  for (const char* answer : {"YesButton", "NoButton"}) {
    // Opened again for each answer, since the previous click has closed it.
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
  // The end point may lie off the walkable grid by less than 0.6, which leaves room for a player
  // pressed against a wall.
  EXPECT_TRUE(NavGrid::IsWalkable(end) || glm::distance(NavGrid::ClosestWalkable(end), end) < 0.6f);
}

TEST_F(LevelScene, BotFinishesPracticeMode) {
  LaunchOptions::Get().autoplay = true;
  Load();
  // Scene 2 becoming active marks the finished round. The limit is 900 s of game time in steps of
  // 1/30 s, at most about 27,000 frames.
  const bool done = RunUntil([] { return SceneManager::activeSceneIndex() == 2; }, 900, 1.f / 30.f);
  // Counted only for the failure message, to show how far the bot got.
  int pulled = 0;
  for (auto& e : EventsOf("bot"))
    if (e.contains("pulled")) ++pulled;
  EXPECT_TRUE(done) << "levers pulled by the bot: " << pulled << ", count "
                    << GameManager::LeverCount;
  EXPECT_EQ(GameManager::LeverCount, 8);
  // One lever stands behind a door: the bot opens it as a player would.
  EXPECT_GT(GameData::data->doorsOpenedCount, 0);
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

TEST_F(LevelScene, PhoneThumbDraggedOnTheLeftHalfWalksThePlayer) {
  Application::SetPlatform(RuntimePlatform::Phone);
  HalvornSDK::IsMobile = true;
  Load();
  RunSeconds(6);
  const Vector3 start = PlayerCntrl::Instance->transform()->position();
  input.BeginTouch(1, {400, 400});
  RunFrames(1);
  // The thumb moves from y = 400 to 560 in 16 steps of 10 pixels, one per frame, and then stays
  // there.
  for (int y = 410; y <= 560; y += 10) {
    input.MoveTouch(1, {400, float(y)});
    RunFrames(1);
  }
  GameObject* stick = GameObject::Find("MoveJoystick");
  ASSERT_NE(stick, nullptr) << "the stick shows under the thumb";
  // The stick's pivot stays where the touch began, not where the thumb is now.
  EXPECT_EQ(stick->GetComponent<RectTransform>()->ScreenPivot(), Vector2(400, 400));
  // The thumb no longer moves; its distance from the stick's centre alone has to keep the player
  // walking.
  RunSeconds(3);
  input.EndTouch(1);
  RunFrames(1);
  EXPECT_GT(Vec3::Distance(PlayerCntrl::Instance->transform()->position(), start), 1.f);
  EXPECT_EQ(GameObject::Find("MoveJoystick"), nullptr) << "and goes when it lifts";
}

TEST_F(LevelScene, AStoredLowSensitivityOutlivesTheLevelAndItsPausePanel) {
  // Written to the record before loading, so the level has to pick it up as a stored setting.
  GameData::data->sensitivity = 0.2f;
  Load();
  RunSeconds(6);
  GameManager* m = GameManager::Instance;
  // Opening and closing the panel is the risky step: a slider whose range began above 0.2 would
  // clamp the value and could write it back. The record, the slider and the player must therefore
  // still agree afterwards.
  m->PauseState(true);
  RunFrames(2);
  m->PauseState(false);
  RunFrames(2);
  EXPECT_FLOAT_EQ(GameData::data->sensitivity, 0.2f);
  EXPECT_FLOAT_EQ(m->settings->sensitivitySlider->value(), 0.2f);
  EXPECT_FLOAT_EQ(PlayerCntrl::Instance->sensitivity, 0.2f);
}

TEST_F(LevelScene, ThePausePanelsMainMenuButtonLeavesTheLevel) {
  Load();
  RunSeconds(6);
  input.Tap(KeyCode::Escape);
  RunFrames(2);
  ASSERT_TRUE(GameManager::Instance->IsPaused());
  GameObject* button = EventSystem::FindLabelled("Main menu");
  ASSERT_NE(button, nullptr);
  // The rect holds a corner in x and y and the size in z and w, so a rect of (100, 40, 200, 60) is
  // clicked at its centre, (200, 70).
  const Vector4 r = button->GetComponent<RectTransform>()->ScreenRect();
  input.SetMousePosition({r.x + r.z / 2, r.y + r.w / 2});
  input.Click();
  EXPECT_TRUE(RunUntil([] { return SceneManager::activeSceneIndex() == 0; }, 5));
}

TEST_F(LevelScene, ATapOfEAtALeverPullsItOnce) {
  Load();
  RunSeconds(6);
  PlayerCntrl* p = PlayerCntrl::Instance;
  GameObject* lever = GameObject::FindGameObjectsWithTag("Lever").front();
  const Vector3 at = lever->transform().position();
  // The player stands 1.3 in front of the lever, on the side it faces, with y set to 0 for the
  // floor.
  Vector3 stand = at + lever->transform().forward() * 1.3f;
  stand.y = 0;
  p->InstantTeleportTo(stand);
  // The camera gets two frames to follow the teleport before its position is used for aiming.
  RunFrames(2);
  // Turn to it with the mouse, as a player would.
  const Vector3 eye = p->camT->position();
  // With x passed before z, the angle is measured from +z towards +x, so a target straight along
  // +x has yaw 90.
  const float yaw = std::atan2(at.x - eye.x, at.z - eye.z) * Mathf::Rad2Deg;
  const float pitch =
      std::atan2(at.y - eye.y, std::hypot(at.x - eye.x, at.z - eye.z)) * Mathf::Rad2Deg;
  // Wraps the turn into the half circle either way, so the mouse takes the shorter side: from 350
  // to 10 degrees, (10 - 350 + 540) mod 360 - 180 = 20, not -340.
  float turn = std::fmod(yaw - p->CamX() + 540.f, 360.f) - 180.f;
  // Has to match the player's own look scale, or the aim misses the lever. At sensitivity 1 a
  // pixel is 0.05 degrees, so a turn of 20 degrees takes 400 pixels.
  const float degreesPerPixel = 0.1f * p->sensitivity * 0.5f;
  input.MoveMouse({turn / degreesPerPixel, (pitch - p->CamY()) / degreesPerPixel});
  RunSeconds(0.3f);
  // Checked before the tap, so that a bad aim is not mistaken for a lever that fails to respond.
  ASSERT_EQ(p->InteractObj(), lever);
  input.Tap(KeyCode::E);
  // Half a second leaves time for an unwanted second pull to appear among the events.
  RunSeconds(0.5f);
  EXPECT_EQ(EventsOf("lever").size(), 1u);
}

TEST_F(LevelScene, ARefusedMapEndsAHeadlessRunOrShowsWhyAndGoesBackToTheMenu) {
  const std::string dir = ::testing::TempDir() + "/nosignal_assets";
  std::filesystem::create_directories(dir + "/levels");
  std::ofstream(dir + "/levels/level1.txt") << "tune player walkSpeed=-4\n";
  // The variable redirects the assets folder for the whole process, so it is unset after the loop;
  // otherwise later tests would load this map too.
  setenv("NOSIGNAL_ASSETS_DIR", dir.c_str(), 1);
  SceneManager::Register(0, "Menu", [] { GameObject::Create("MenuMarker"); });
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "window");
    // Each pass starts from a reset engine, so the quit requested by the headless pass cannot be
    // seen in the window pass. The scenes have to be registered again afterwards.
    Engine::Reset();
    RegisterScenes();
    // Comes after RegisterScenes so that this stub takes the place of the real scene 0; its marker
    // object shows that the menu was reached.
    SceneManager::Register(0, "Menu", [] { GameObject::Create("MenuMarker"); });
    LaunchOptions::Get().headless = headless;
    // Capture starts before Load, as the refusal is logged while the level loads.
    Log::StartCapture();
    Load();
    RunFrames(2);
    EXPECT_TRUE(Log::Contains(
        "Level not loaded: level1.txt:1: tune player: walkSpeed=-4 is outside 0.5..15"));
    EXPECT_EQ(PlayerCntrl::Instance, nullptr);
    // A headless run has nobody to read a message, so it must quit with exit code 1. With a window
    // the reason is shown on screen and the menu follows.
    if (headless) {
      EXPECT_TRUE(Engine::quitRequested());
      EXPECT_EQ(Engine::exitCode(), 1);
    } else {
      EXPECT_FALSE(Engine::quitRequested());
      Text* problem = nullptr;
      for (Text* t : GameObject::FindObjectsOfType<Text>())
        if (t->gameObject()->name == "Problem") problem = t;
      ASSERT_NE(problem, nullptr);
      EXPECT_NE(problem->text().find("walkSpeed=-4 is outside"), std::string::npos);
      EXPECT_TRUE(RunUntil([] { return GameObject::Find("MenuMarker") != nullptr; }, 10));
    }
  }
  unsetenv("NOSIGNAL_ASSETS_DIR");
  LaunchOptions::Get().headless = false;
}

// Stands in for the monster: only what the bot can sense of it, a body and its chase music.
GameObject* FakeChasingSmiler(const Vector3& at) {
  GameObject* s = GameObject::Create("Smiler");
  s->tag = "Smiler";
  s->transform().SetPosition(at);
  auto clip = std::make_shared<AudioClip>();
  clip->name = "smiler_chase";
  // The samples are all zero, so the clip is silent; looping keeps the source playing for as long
  // as the object exists.
  clip->SetSamples(std::vector<float>(22050, 0.f));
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
        // Succeeds once a cabinet within 8 of the player is also named in a bot event, the sign
        // that the bot has noticed it. An event without a name yields an empty string. The
        // cabinet's position is kept to place the monster.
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
  // Puts the monster 10 away on the opposite side from the cabinet, so hiding leads away from it:
  // with the player at x = 0 and the cabinet at x = 6, it stands at x = -10.
  GameObject* smiler = FakeChasingSmiler(me - Vec3::Normalized(cabinetAt - me) * 10.f);
  ASSERT_TRUE(RunUntil([] { return PlayerCntrl::Instance->IsInLocker(); }, 30, 1.f / 30.f))
      << PlayerBot::StateName(bot->state());
  EXPECT_FALSE(EventsOf("hide").empty());
  // While it can still be heard the bot stays put; once it is gone it comes out.
  RunSeconds(5, 1.f / 30.f);
  EXPECT_TRUE(PlayerCntrl::Instance->IsInLocker());
  // Destroying the object also ends its chase music, so the bot has nothing left to hear.
  Destroy(smiler);
  EXPECT_TRUE(RunUntil(
      [] {
        // Both conditions are needed, since leaving the cabinet counts as finished only when the
        // player has control again.
        return !PlayerCntrl::Instance->IsInLocker() && PlayerCntrl::Instance->ControlsEnabled();
      },
      30, 1.f / 30.f));
  // Out of the cabinet the eye is back at standing height.
  RunSeconds(0.5f, 1.f / 30.f);
  EXPECT_NEAR(PlayerCntrl::Instance->camT->position().y, 1.62f, 0.15f);
}

}  // namespace
}  // namespace ns::content
