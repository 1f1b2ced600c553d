/*
 * Checks the moments when the player loses control: the intro, death, teleport and escape. In
 * each, control and the "Player" tag are taken away, and the intro and teleport give both back
 * once their camera animation has ended. The tests step through time and compare the animator
 * state, black panel, volume and recorded events at chosen moments. Those moments depend on the
 * clip lengths set up in PlayerScene::BuildPlayer.
 */
#include "PlayerTestScene.h"
#include "engine/core/Scene.h"

namespace ns::test {
namespace {

class PlayerStates : public PlayerScene {
 protected:
  // Called before BuildPlayer by the tests that check the pause lock, the events or the full
  // teleport. The other tests run without a manager, so death and escape must also work when there
  // is none.
  void AddManager() {
    GameObject* go = GameObject::Create("GameManager");
    go->AddComponent<AudioSource>();
    manager = go->AddComponent<GameManager>();
    manager->sfx = GameObject::Create("Sfx")->AddComponent<AudioSource>();
  }
  GameManager* manager = nullptr;
};

TEST_F(PlayerStates, IntroTakesControlFadesInAndSpeaksOnce) {
  AddManager();
  // The intro is not skipped here, so one frame later the test sees its opening state.
  BuildPlayer(false);
  RunFrames(1, 0.02f);
  EXPECT_FALSE(player->ControlsEnabled());
  EXPECT_EQ(player->gameObject()->tag, "Untagged");
  EXPECT_FALSE(GameObject::Find("GAME_UI"));
  EXPECT_EQ(camAnim->currentState(), "startCamAnim");
  EXPECT_TRUE(manager->IsPauseLocked());
  EXPECT_GT(blackPanel->img->color.a, 0.9f);

  // The start clip lasts 1 s and fires AnimEnd at 0.95 s, well inside the 2 s limit.
  ASSERT_TRUE(RunUntil([&] { return player->ControlsEnabled(); }, 2, 0.02f));
  EXPECT_EQ(player->gameObject()->tag, "Player");
  EXPECT_TRUE(GameObject::Find("GAME_UI"));
  EXPECT_FALSE(manager->IsPauseLocked());
  // Long enough for the fade to finish and for a repeated line to show up in the count below.
  RunSeconds(5, 0.02f);
  EXPECT_LT(blackPanel->img->color.a, 0.01f);
  auto lines = Subtitles();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "What is this level..?"), 1);
}

TEST_F(PlayerStates, DeathSceneLoadsAboutTwoPointSevenSecondsAfterAKillCountedOnce) {
  AddManager();
  BuildPlayer();
  bool deathLoaded = false;
  // The callback only sets a flag, so the test can time the load without a real scene.
  SceneManager::Register(3, "Death", [&] { deathLoaded = true; });
  GameObject* smiler = GameObject::Create("Smiler");
  smiler->transform().SetPosition(Vector3(3, 1.6f, 0));

  // The last argument picks the animation: 0 plays deathCamAnim_0.
  player->GameOver(&smiler->transform(), true, 0);
  EXPECT_FALSE(player->ControlsEnabled());
  EXPECT_EQ(player->gameObject()->tag, "Untagged");
  EXPECT_EQ(camAnim->currentState(), "deathCamAnim_0");
  EXPECT_TRUE(manager->IsPauseLocked());
  RunSeconds(0.5f, 0.02f);
  // This call must change nothing. If it restarted the wait, the scene would load near 3.2 s
  // instead of 2.7 s, and the death would be counted twice.
  player->GameOver(&smiler->transform(), true, 0);  // a late second kill

  // Starts at 0.5 because that much time has already run since the first kill. The limit of 5
  // keeps the loop from running forever if the scene never loads.
  float t = 0.5f;
  while (!deathLoaded && t < 5) {
    RunFrames(1, 0.02f);
    t += 0.02f;
  }
  EXPECT_TRUE(deathLoaded);
  EXPECT_NEAR(t, 2.7f, 0.1f);
  EXPECT_EQ(GameData::data->deathsCount, 1);
  auto deaths = EventsOf("death");
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0]["anim"], 0);
}

TEST_F(PlayerStates, ADeadPlayerCannotUseWhatWasUnderTheCrosshair) {
  BuildPlayer();
  // The camera sits at 0.05 + 1.6 = 1.65, so the bottle is straight ahead of a player who has not
  // turned.
  GameObject* bottle = Usable("AW", {0, 1.65f, 2});
  // Seven frames give the player time to pick up what it is looking at.
  RunSeconds(0.14f, 0.02f);
  ASSERT_EQ(player->InteractObj(), bottle);
  player->GameOver(nullptr, false, 2);
  Tap(KeyCode::E);
  EXPECT_TRUE(bottle->activeSelf());
  EXPECT_FALSE(bottle->GetComponent<Outline>()->enabled());
}

TEST_F(PlayerStates, JumpscareTurnsTheCameraToTheMonster) {
  BuildPlayer();
  GameObject* smiler = GameObject::Create("Smiler");
  // The monster is at eye height on +x while the camera starts out facing +z, so it needs a turn
  // of 90 degrees. A forward x above 0.99 means within about 8 degrees of the target.
  smiler->transform().SetPosition(Vector3(3, 1.65f, 0));
  player->GameOver(&smiler->transform(), true, 1);
  RunSeconds(1.6f, 0.02f);
  Vector3 fwd = player->camT->forward();
  EXPECT_GT(fwd.x, 0.99f);
  EXPECT_EQ(camAnim->currentState(), "deathCamAnim_1");
}

TEST_F(PlayerStates, GasDeathPlaysItsAnimationWithoutATurn) {
  BuildPlayer();
  Quaternion before = player->camT->rotation();
  // There is no monster to face, so the camera must keep its rotation while the clip plays.
  player->GameOver(nullptr, false, 2);
  RunSeconds(1.6f, 0.02f);
  EXPECT_EQ(camAnim->currentState(), "deathCamAnim_2");
  EXPECT_NEAR(Quat::Angle(player->camT->rotation(), before), 0, 0.1f);
}

struct TeleportCase {
  const char* name;
  bool soundEnabled;
  // Used both as the volume before the teleport and as the one expected after it, so a muted game
  // must stay muted.
  float volumeAfter;
};
class PlayerTeleport : public PlayerStates, public ::testing::WithParamInterface<TeleportCase> {};

TEST_P(PlayerTeleport, ArrivesLevelFacingTheTargetWithFullStamina) {
  GameData::data->soundEnabled = GetParam().soundEnabled;
  AudioListener::volume = GetParam().volumeAfter;
  AddManager();
  BuildPlayer();
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition(Vector3(10, 0.05f, -5));
  target->transform().SetRotation(Quat::Euler(0, 250, 0));
  RunSeconds(5.5f, 0.02f);  // the intro's fade and line are over
  // Turns the view away from zero, so the checks after arrival prove that yaw and pitch were
  // really replaced.
  Look(20, -30);
  player->SetStamina(20);

  player->TeleportTo(&target->transform());
  // This falls in the dark middle of the teleport: the screen is fully black, the sound is off and
  // stamina is already full, while the interface stays.
  RunSeconds(0.4f, 0.02f);
  EXPECT_EQ(player->gameObject()->tag, "Untagged");
  EXPECT_EQ(AudioListener::volume, 0.f);
  EXPECT_EQ(player->Stamina(), 100.f);
  EXPECT_EQ(blackPanel->img->color.a, 1.f);
  EXPECT_TRUE(GameObject::Find("GAME_UI"));

  // At 2.4 s the player has arrived and the picture and sound are back, but the fall animation
  // still holds the controls.
  RunSeconds(2.0f, 0.02f);
  EXPECT_NEAR(Vec3::Distance(playerT->position(), target->transform().position()), 0, 0.3f);
  EXPECT_NEAR(player->CamX(), 250, 1e-3f);
  EXPECT_EQ(player->CamY(), 0.f);
  EXPECT_NEAR(Quat::Angle(player->camT->rotation(), target->transform().rotation()), 0, 0.1f);
  EXPECT_EQ(AudioListener::volume, GetParam().volumeAfter);
  EXPECT_EQ(blackPanel->img->color.a, 0.f);
  EXPECT_EQ(camAnim->currentState(), "fallCamAnim");
  EXPECT_FALSE(player->ControlsEnabled());

  ASSERT_TRUE(RunUntil([&] { return player->ControlsEnabled(); }, 2, 0.02f));
  EXPECT_EQ(player->gameObject()->tag, "Player");
  // Leaves time for the arrival line. Three lines are possible, so any one of them passes.
  RunSeconds(0.5f, 0.02f);
  auto lines = Subtitles();
  ASSERT_FALSE(lines.empty());
  const std::string& last = lines.back();
  EXPECT_TRUE(last == "I'm in a new place again..." || last == "This was not an exit..." ||
              last == "The nightmare continues...")
      << last;
  EXPECT_EQ(EventsOf("teleport").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sound, PlayerTeleport,
                         ::testing::Values(TeleportCase{"soundOn", true, 1},
                                           TeleportCase{"soundOff", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStates, InstantTeleportMovesAtOnceThroughWalls) {
  BuildPlayer();
  // The partition stands between the start at z = 0 and the goal at z = 5. An ordinary walk would
  // stop at it, while this move must land on the exact point.
  Box("Partition", {0, 1.5f, 2}, {4, 3, 0.2f});
  player->InstantTeleportTo(Vector3(0, 0.05f, 5));
  EXPECT_EQ(playerT->position(), Vector3(0, 0.05f, 5));
  EXPECT_TRUE(player->Controller()->enabled());
}

TEST_F(PlayerStates, EscapeTakesControlAndInterfaceAway) {
  BuildPlayer();
  player->Escaped();
  EXPECT_FALSE(player->ControlsEnabled());
  EXPECT_EQ(player->gameObject()->tag, "Untagged");
  EXPECT_FALSE(GameObject::Find("GAME_UI"));
}

}  // namespace
}  // namespace ns::test
