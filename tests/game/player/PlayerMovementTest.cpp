/*
 * Drives the player with simulated keys, axes and mouse in the small test room, then checks speed,
 * stamina, view angles, field of view, pausing, footsteps and dust anchors. Each test builds the
 * player before it gives input, runs frames of 0.02 s and reads the resulting state. Held keys and
 * axes stay as they are until changed, so later stages of a test build on the earlier ones. Speeds
 * are measured per physics step actually run, not per frame.
 */
#include "PlayerTestScene.h"
#include "engine/core/Engine.h"

namespace ns::test {
namespace {

class PlayerMovement : public PlayerScene {
 protected:
  // Walks forward for n frames of one physics step each; answers the distance per step.
  float StepDistance(int frames) {
    Vector3 start = playerT->position();
    int steps = 0;
    for (int i = 0; i < frames; ++i) {
      Engine::Frame(0.02f);
      steps += Engine::lastFrameSteps();
    }
    // Height is left out, so settling on the floor does not count as walking. This is the straight
    // line from start to end, so the path must not bend: 50 steps of 0.04 take z from 0 to 2, and
    // 2 / 50 gives 0.04 back. At least one physics step must have run, or the division has no
    // meaning.
    Vector3 d = playerT->position() - start;
    return std::sqrt(d.x * d.x + d.z * d.z) / float(steps);
  }
};

TEST_F(PlayerMovement, DistancePerPhysicsStepWalkingAndRunning) {
  BuildPlayer();
  input.SetAxes(0, 1);
  // Three frames pass before measuring, so the change of input itself stays out of the average.
  RunFrames(3, 0.02f);
  EXPECT_NEAR(StepDistance(50), 0.04f, 1e-3f);

  input.Press(KeyCode::LeftShift);
  RunFrames(3, 0.02f);
  EXPECT_TRUE(player->IsRunning());
  EXPECT_NEAR(StepDistance(50), 0.06f, 1e-3f);
  // Diagonal input is normalised: no faster than straight.
  input.SetAxes(1, 1);
  RunFrames(3, 0.02f);
  EXPECT_NEAR(StepDistance(50), 0.06f, 1e-3f);
}

TEST_F(PlayerMovement, WallsStopThePlayerAndTheFloorHoldsIt) {
  BuildPlayer();
  input.SetAxes(0, 1);
  RunSeconds(20, 0.02f);  // 0.04 x 50 x 20 = 40 units: far past the north wall
  // The wall is centred on z = 20 and 1 thick, so its near face is at 19.5.
  EXPECT_LT(playerT->position().z, 20.f);
  EXPECT_NEAR(playerT->position().y, 0.f, 0.1f);
}

struct StaminaCase {
  const char* name;
  // drinkFirst also decides the starting value: those cases keep the full 100 instead of being set
  // to 50.
  bool walk, run, drinkFirst;
  float expected;  // after 5 s from 50 (from 100 when drinking)
};

class PlayerStamina : public PlayerMovement, public ::testing::WithParamInterface<StaminaCase> {};

TEST_P(PlayerStamina, AfterFiveSeconds) {
  const StaminaCase& c = GetParam();
  BuildPlayer();
  if (c.drinkFirst) {
    player->AddAW();
    player->UseAW();
  } else {
    player->SetStamina(50);
  }
  input.SetAxes(0, c.walk ? 1.f : 0.f);
  if (c.run) input.Press(KeyCode::LeftShift);
  RunSeconds(5, 0.02f);
  EXPECT_NEAR(player->Stamina(), c.expected, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerStamina,
    ::testing::Values(StaminaCase{"running", true, true, false, 45},
                      StaminaCase{"runningOnAlmondWater", true, true, true, 99},
                      StaminaCase{"walking", true, false, false, 52.5f},
                      StaminaCase{"standing", false, false, false, 55},
                      StaminaCase{"standingWithRunHeld", false, true, false, 55}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing left the player walks, but holding the run key also blocks recovery, so the value
// must be exactly 0 after the hundred measured frames.
TEST_F(PlayerMovement, RunHeldAtZeroStaminaKeepsItAtZeroAndWalks) {
  BuildPlayer();
  player->SetStamina(0);
  input.SetAxes(0, 1);
  input.Press(KeyCode::LeftShift);
  RunFrames(3, 0.02f);
  EXPECT_FALSE(player->IsRunning());
  EXPECT_NEAR(StepDistance(100), 0.04f, 1e-3f);
  EXPECT_EQ(player->Stamina(), 0.f);
  EXPECT_TRUE(meterObj->activeSelf());

  input.Release(KeyCode::LeftShift);
  RunSeconds(2, 0.02f);
  EXPECT_NEAR(player->Stamina(), 1.f, 0.05f);  // walking recovers 0.5 per second
}

TEST_F(PlayerMovement, DisabledRunningFreezesStamina) {
  BuildPlayer();
  player->disableRunning = true;
  player->SetStamina(40);
  input.SetAxes(0, 1);
  input.Press(KeyCode::LeftShift);
  // Running would take about 2 in this time and walking would add 1, so an exact 40 shows that
  // neither happens.
  RunSeconds(2, 0.02f);
  EXPECT_FALSE(player->IsRunning());
  EXPECT_EQ(player->Stamina(), 40.f);
}

TEST_F(PlayerMovement, StaminaMeterShownBelowFullWithFill) {
  BuildPlayer();
  EXPECT_FALSE(meterObj->activeSelf());
  player->SetStamina(30);
  // The meter is brought up to date by a frame, not by SetStamina itself. 30 of 100 gives a fill
  // of 0.3.
  RunFrames(1, 0.02f);
  EXPECT_TRUE(meterObj->activeSelf());
  EXPECT_NEAR(player->staminaMeterPP->fillAmount, 0.3f, 0.01f);
}

TEST_F(PlayerMovement, MouseLookClampedAtPitchBorders) {
  BuildPlayer();
  Look(30, 500);
  EXPECT_FLOAT_EQ(player->CamY(), 70);
  EXPECT_NEAR(player->CamX(), 30, 1e-3f);
  // The mouse moves by -570 degrees here, because Look counts from the clamped 70. CamY grows
  // upwards while the pivot's x rotation grows downwards, so -60 shows up as Euler(60, 0, 0).
  Look(30, -500);
  EXPECT_FLOAT_EQ(player->CamY(), -60);
  // Pitch lives on the camera pivot, yaw on the body.
  EXPECT_NEAR(Quat::Angle(player->camT->localRotation(), Quat::Euler(60, 0, 0)), 0, 0.1f);
  EXPECT_NEAR(Quat::Angle(playerT->rotation(), Quat::Euler(0, 30, 0)), 0, 0.1f);
}

TEST_F(PlayerMovement, FieldOfViewFollowsMovement) {
  BuildPlayer();
  input.SetAxes(0, 1);
  input.Press(KeyCode::LeftShift);
  // Four seconds give the view time to settle on the running value of 75 from the fixture's fovs.
  RunSeconds(4, 0.02f);
  EXPECT_NEAR(cam->fieldOfView, 75, 0.5f);
  input.ReleaseAll();
  RunSeconds(4, 0.02f);
  EXPECT_NEAR(cam->fieldOfView, 60, 0.5f);
}

TEST_F(PlayerMovement, PauseFreezesMovementLookAndStamina) {
  BuildPlayer();
  player->SetStamina(50);
  input.SetAxes(0, 1);
  Time::timeScale = 0;
  Vector3 before = playerT->position();
  input.MoveMouse(Vector2(100, 0));
  RunSeconds(1, 0.02f);
  // The scale is a static, so it goes back to 1 before the checks. They compare exactly, since a
  // paused player must not drift at all.
  Time::timeScale = 1;
  EXPECT_EQ(playerT->position(), before);
  EXPECT_EQ(player->Stamina(), 50.f);
  EXPECT_EQ(player->CamX(), 0.f);
}

TEST_F(PlayerMovement, FootstepsCountedThroughTheWalkingAnimation) {
  BuildPlayer();
  input.SetAxes(0, 1);
  RunSeconds(2, 0.02f);
  // The walk clip lasts 0.5 s and fires its step event once per loop, so 2 s hold about four.
  // Three leaves room for the change from idle.
  EXPECT_GE(GameData::data->stepsCount, 3);
  input.ReleaseAll();
  // Five frames let the animator leave the walk state before the count is taken as the reference.
  RunFrames(5, 0.02f);
  int steps = GameData::data->stepsCount;
  RunSeconds(2, 0.02f);
  EXPECT_EQ(GameData::data->stepsCount, steps);
}

TEST_F(PlayerMovement, DustAnchorFollowsMovement) {
  BuildPlayer();
  Transform* anchors[3];
  for (int i = 0; i < 3; ++i) anchors[i] = &GameObject::Create("Dust")->transform();
  // The order matters: the first anchor is for standing, the second for walking and the third for
  // running.
  player->dustFXSpawns = {anchors[0], anchors[1], anchors[2]};
  EXPECT_EQ(player->GetDustFXSpawn(), anchors[0]);
  input.SetAxes(0, 1);
  RunFrames(3, 0.02f);
  EXPECT_EQ(player->GetDustFXSpawn(), anchors[1]);
  input.Press(KeyCode::LeftShift);
  RunFrames(3, 0.02f);
  EXPECT_EQ(player->GetDustFXSpawn(), anchors[2]);
}

}  // namespace
}  // namespace ns::test
