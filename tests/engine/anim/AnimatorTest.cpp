/*
 * Checks the Animator: events, bool transitions, curves on child transforms, missing states and
 * inactive objects. Each test builds a controller from small clips, hands it to an Animator on a
 * fresh object, registers handlers and calls Play, then runs simulated time and looks at counts or
 * poses. Clips are mostly one second long, so at speed 1 the seconds run equal the passes made.
 */
#include <memory>

#include "engine/anim/Animator.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// Events are pairs of time and name, the time in seconds of the clip; one placed at the clip's
// length marks its end. Curves are added by the tests that need them.
std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, bool loop,
                                    std::vector<AnimationEvent> events = {}) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  c->events = std::move(events);
  return c;
}

class AnimatorTest : public EngineTest {
 protected:
  Animator* Make(std::shared_ptr<AnimatorController> ctrl) {
    // The name matters: the report about a missing state quotes it, and the last test matches that
    // text.
    auto* go = GameObject::Create("cam");
    auto* a = go->AddComponent<Animator>();
    a->controller = std::move(ctrl);
    return a;
  }
};

// After running for the given seconds at the given speed, the end event must have fired the
// expected number of times.
struct EndEventCase {
  bool loop;
  float speed;
  float seconds;
  int expected;
};

class AnimatorEndEvent : public AnimatorTest, public ::testing::WithParamInterface<EndEventCase> {};

TEST_P(AnimatorEndEvent, FiresOncePerPassAtTheClipsEnd) {
  const EndEventCase c = GetParam();
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->states.push_back({"startCamAnim", Clip("intro", 1.f, c.loop, {{1.f, "AnimEnd"}})});
  Animator* a = Make(ctrl);
  int ends = 0;
  a->RegisterEvent("AnimEnd", [&] { ++ends; });
  a->speed = c.speed;
  a->Play("startCamAnim");
  RunSeconds(c.seconds);
  EXPECT_EQ(ends, c.expected);
}

// Passes are seconds times speed. A loop at speed 2 for 3.05 s makes 6.1 passes and so 6 ends; at
// speed 30, 1.01 s makes 30.3 passes and 30 ends, with none lost though a frame covers a large
// part of the clip. A clip that does not loop ends once however long it runs on. The odd
// hundredths keep the last end clear of the final frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorEndEvent,
    ::testing::Values(EndEventCase{false, 1, 0.9f, 0}, EndEventCase{false, 1, 3.f, 1},
                      EndEventCase{false, 2, 0.6f, 1}, EndEventCase{false, 2, 3.f, 1},
                      EndEventCase{true, 1, 3.05f, 3}, EndEventCase{true, 2, 3.05f, 6},
                      EndEventCase{true, 30, 1.01f, 30}));

TEST_F(AnimatorTest, ReplayingFromTheEndHandlerRunsAtDoubleRateWithSpeedTwo) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->states.push_back({"Open_0", Clip("open", 1.f, false, {{1.f, "AnimEnd"}})});
  Animator* a = Make(ctrl);
  int ends = 0;
  // The handler restarts the very state whose event is being delivered, so Play has to work from
  // inside a callback. The clip does not loop, and each further end depends on this replay.
  a->RegisterEvent("AnimEnd", [&] {
    ++ends;
    a->Play("Open_0");
  });
  a->Play("Open_0");
  RunSeconds(4.05f);
  EXPECT_EQ(ends, 4);
  ends = 0;
  a->speed = 2;
  a->Play("Open_0");
  // At speed 2 the same 4.05 s cover 8.1 seconds of clip, hence 8 ends. Frame time left over at
  // each replay must not add up to a lost pass.
  RunSeconds(4.05f);
  EXPECT_EQ(ends, 8);
}

TEST_F(AnimatorTest, EventsAtStartAndMiddleFireOncePerPlayAndUnhandledOnesAreIgnored) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->states.push_back(
      {"walk",
       Clip("walk", 1.f, true, {{0.f, "StepSound"}, {0.5f, "StepSound"}, {0.7f, "Nobody"}})});
  Animator* a = Make(ctrl);
  int steps = 0;
  a->RegisterEvent("StepSound", [&] { ++steps; });
  a->Play("walk");
  RunSeconds(2.2f);  // loop starts at 0, 1, 2 and middles at 0.5, 1.5
  EXPECT_EQ(steps, 5);
  a->Play("walk");  // restart: the event at 0 fires again at once
  RunFrames(1);
  // One frame is too short to reach the event at 0.5, so the sixth step can only be the one at 0.
  EXPECT_EQ(steps, 6);
  // An event without a handler is passed over without a word in the log.
  EXPECT_FALSE(Log::Contains("Nobody"));
}

TEST_F(AnimatorTest, BoolTransitionsSwitchBetweenIdleAndWalkAtOnce) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->states.push_back({"idle", Clip("idle", 1.f, true)});
  ctrl->states.push_back({"walk", Clip("walk", 1.f, true)});
  ctrl->states.push_back({"deathCamAnim_0", Clip("death", 1.f, false)});
  // A transition names the state it leaves, the state it enters, the bool it watches and the value
  // that triggers it.
  ctrl->transitions.push_back({"idle", "walk", "IsWalking", true});
  ctrl->transitions.push_back({"walk", "idle", "IsWalking", false});
  ctrl->defaultState = "idle";
  Animator* a = Make(ctrl);
  RunFrames(1);
  EXPECT_EQ(a->currentState(), "idle");
  a->SetBool("IsWalking", true);
  // No frame is run in between: SetBool itself makes the switch.
  EXPECT_EQ(a->currentState(), "walk");
  EXPECT_TRUE(a->GetBool("IsWalking"));
  RunFrames(3);
  EXPECT_EQ(a->currentState(), "walk");
  a->SetBool("IsWalking", false);
  EXPECT_EQ(a->currentState(), "idle");
  // A state with no transition of its own stays put.
  a->Play("deathCamAnim_0");
  a->SetBool("IsWalking", true);
  EXPECT_EQ(a->currentState(), "deathCamAnim_0");
  // A bool that was never set reads as false.
  EXPECT_FALSE(a->GetBool("Unknown"));
}

TEST_F(AnimatorTest, KeysMoveChildTransformsAndAFinishedClipHoldsItsLastPose) {
  auto clip = Clip("open", 1.f, false);
  TransformCurve curve;
  // The path starts below the Animator's own object, so Leaf is its grandchild.
  curve.path = "Hinge/Leaf";
  curve.position = {{0.f, Vector3(0)}, {1.f, Vector3(2, 0, 0)}};
  curve.rotation = {{0.f, Quat::Identity()}, {1.f, Quat::Euler(0, 90, 0)}};
  clip->curves.push_back(curve);
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->states.push_back({"Open", clip});
  Animator* a = Make(ctrl);
  auto* hinge = GameObject::Create("Hinge", a->transform());
  auto* leaf = GameObject::Create("Leaf", &hinge->transform());
  a->Play("Open");
  RunSeconds(0.5f);
  // Halfway through, 0 to 2 gives 1 and 0 to 90 degrees gives 45; the tolerances leave room for
  // being a frame off.
  EXPECT_NEAR(leaf->transform().localPosition().x, 1.f, 0.05f);
  EXPECT_NEAR(Quat::Angle(leaf->transform().localRotation(), Quat::Euler(0, 45, 0)), 0.f, 2.f);
  RunSeconds(1.f);
  EXPECT_NEAR(leaf->transform().localPosition().x, 2.f, 1e-4f);
  EXPECT_FALSE(a->isPlaying());
  // 1.5 s have run, but the time of a clip that does not loop stops at 1.
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1.f);
  leaf->transform().SetLocalPosition(Vector3(5, 0, 0));  // code may move it afterwards
  RunFrames(2);
  EXPECT_EQ(leaf->transform().localPosition().x, 5.f);
}

// The animated transforms are found once, and again when the hierarchy changes shape: a child
// that arrives late, moves away or is replaced by another of the same name.
TEST_F(AnimatorTest, CurvesFollowTheHierarchyAsItChanges) {
  auto clip = Clip("spin", 1.f, true);
  TransformCurve curve;
  curve.path = "Arm";
  // Both keys hold the same value, so x is 1 at whatever moment it is read and the checks tell
  // only whether a transform is being driven.
  curve.position = {{0.f, Vector3(1, 0, 0)}, {1.f, Vector3(1, 0, 0)}};
  clip->curves.push_back(curve);
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->states.push_back({"Spin", clip});
  Animator* a = Make(ctrl);
  a->Play("Spin");
  RunFrames(2);  // nothing to move yet
  auto* arm = GameObject::Create("Arm", a->transform());
  RunFrames(1);
  EXPECT_EQ(arm->transform().localPosition().x, 1.f) << "a child made later is found";
  arm->transform().SetParent(nullptr, false);
  // Put back to 0, so that an Animator still holding on to it would give itself away by setting x
  // to 1.
  arm->transform().SetLocalPosition(Vector3(0));
  auto* other = GameObject::Create("Arm", a->transform());
  RunFrames(1);
  EXPECT_EQ(arm->transform().localPosition().x, 0.f) << "a child moved away is let go";
  EXPECT_EQ(other->transform().localPosition().x, 1.f);
  // Destroyed at once and not at the end of the frame, so the old child is gone before its
  // namesake is made.
  DestroyImmediate(other);
  auto* third = GameObject::Create("Arm", a->transform());
  RunFrames(1);
  EXPECT_EQ(third->transform().localPosition().x, 1.f) << "a destroyed child's place is taken";
}

TEST_F(AnimatorTest, MissingStatesAreReportedOnceAndInactiveAnimatorsStandStill) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->states.push_back({"a", Clip("a", 1.f, false, {{0.5f, "Half"}})});
  Animator* a = Make(ctrl);
  a->Play("nope");
  a->Play("nope");
  // The second request for the same missing state adds no line to the log, and the failed Play
  // leaves no state current.
  EXPECT_EQ(Log::Count("Animator on 'cam': no state 'nope'"), 1);
  EXPECT_EQ(a->currentState(), "");
  int half = 0;
  a->RegisterEvent("Half", [&] { ++half; });
  a->Play("a");
  a->gameObject()->SetActive(false);
  // A whole second passes while inactive, twice what the event at 0.5 needs. The clip must not
  // move on meanwhile, so the event comes only after the object is active again.
  RunSeconds(1.f);
  EXPECT_EQ(half, 0);
  a->gameObject()->SetActive(true);
  RunSeconds(1.f);
  EXPECT_EQ(half, 1);
}

}  // namespace
}  // namespace ns::test
