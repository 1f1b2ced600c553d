/*
 * Tests how Input turns the state of each frame into keys, axes and touches. A test changes the
 * fixture's input, through helpers such as Press or directly in input.next, runs a frame and then
 * asks Input. Edges and mouse motion last for one frame, while held keys and stick positions stay
 * until they are changed, so the number of frames between a change and its check matters.
 */
#include "support/TestWorld.h"

namespace ns::test {
namespace {

using InputTest = EngineTest;

struct AxisCase {
  std::vector<KeyCode> keys;
  Vector2 leftStick;
  float horizontal, vertical;
};

class InputAxes : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(InputAxes, KeysAndTheLeftStickMakeTheMoveAxes) {
  const AxisCase c = GetParam();
  for (KeyCode k : c.keys) input.Press(k);
  input.next.leftStick = c.leftStick;
  RunFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
}

// Opposite keys cancel out: A with D gives 0. A key and the stick do not add up past full: D with
// 0.5 gives 1, not 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputAxes,
    ::testing::Values(AxisCase{{}, {0, 0}, 0, 0}, AxisCase{{KeyCode::D, KeyCode::W}, {0, 0}, 1, 1},
                      AxisCase{{KeyCode::LeftArrow, KeyCode::DownArrow}, {0, 0}, -1, -1},
                      AxisCase{{KeyCode::A, KeyCode::D}, {0, 0}, 0, 0},
                      AxisCase{{}, {0.5f, -0.25f}, 0.5f, -0.25f},
                      AxisCase{{KeyCode::D}, {0.5f, 0}, 1, 0}));

TEST_F(InputTest, KeysGoDownHoldAndGoUpOnce) {
  input.Press(KeyCode::E);
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::anyKeyDown());
  RunFrames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetKey(KeyCode::E));
  input.Release(KeyCode::E);
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
  RunFrames(1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::E));
}

TEST_F(InputTest, MouseMotionIsATenthOfAPixelPerFrameAndIsConsumed) {
  // Scaled by 0.1 on each axis: 30 pixels read as 3 and -10 as -1.
  input.MoveMouse({30, -10});
  RunFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.f);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.f);
  input.next.rightStick = {1, 0};
  RunFrames(1);
  EXPECT_GT(Input::GetAxis("Mouse X"), 0.f) << "the right stick looks too";
}

TEST_F(InputTest, ScriptedTouchesBeginMoveAndEndByFinger) {
  input.BeginTouch(2, {100, 100});
  RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);
  // Nothing touched the finger since the last frame, so it is still listed, but as Stationary.
  RunFrames(1);
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Stationary);
  input.MoveTouch(2, {130, 90});
  RunFrames(1);
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Moved);
  // The difference from where the finger began: 130 - 100 = 30 and 90 - 100 = -10.
  EXPECT_EQ(Input::touches()[0].deltaPosition, Vector2(30, -10));
  EXPECT_EQ(Input::touches()[0].fingerId, 2);
  input.EndTouch(2);
  RunFrames(1);
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Ended);
  // Ended is reported for one frame, then the touch leaves the list.
  RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace ns::test

namespace ns::test {
namespace {

// The ways a press can reach a frame: held across frames, or down and up between two of them.
TEST_F(InputTest, APressShorterThanAFrameIsDownAndUpOnceInTheNextFrame) {
  input.Tap(KeyCode::E);
  input.Click(0);
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
  EXPECT_TRUE(Input::GetKey(KeyCode::E)) << "it was down during the frame";
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::anyKeyDown());
  RunFrames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::E));
  EXPECT_FALSE(Input::GetKey(KeyCode::E));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  // Let go and pressed again between frames: both edges, and it stays held.
  input.Press(KeyCode::Q);
  // This frame uses up the edge of the first press, so the edges checked after the next one come
  // from the bits set by hand.
  RunFrames(1);
  input.next.keysUp.set(size_t(KeyCode::Q));
  input.next.keysDown.set(size_t(KeyCode::Q));
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Q));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Q));
  RunFrames(1);
  EXPECT_TRUE(Input::GetKey(KeyCode::Q));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Q));
}

TEST_F(InputTest, TheRightStickTurnsAsFarPerSecondAtAnyFrameRate) {
  // Set once and held: the stick keeps its value through all the frames below.
  input.next.rightStick = {1, -0.5f};
  for (float hz : {30.f, 60.f, 144.f}) {
    float x = 0, y = 0;
    // int(hz) frames of 1 / hz seconds make one second at each rate. A fixed amount per frame
    // would turn 4.8 times as far at 144 Hz as at 30 Hz, so the axis has to scale with the frame's
    // length.
    for (int i = 0; i < int(hz); ++i) {
      RunFrames(1, 1 / hz);
      x += Input::GetAxis("Mouse X");
      y += Input::GetAxis("Mouse Y");
    }
    EXPECT_NEAR(x, Input::kStickLookPerSecond, 0.5f) << hz;
    EXPECT_NEAR(y, -0.5f * Input::kStickLookPerSecond, 0.5f) << hz;
  }
}

}  // namespace
}  // namespace ns::test
