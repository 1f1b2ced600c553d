/*
 * Checks delayed calls, repeating calls and coroutines against the game clock and the real clock.
 * Tests schedule work on an Owner component, advance simulated frames and count how often the work
 * ran, including after cancelling, stopping, pausing or destroying the owner. The last test runs
 * an hour of frames to show that rounding does not build up.
 */
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// Its routines never finish by themselves. Scaled and Real count after each wait, so starting them
// adds nothing; EveryFrame counts before waiting, so starting it adds one at once.
class Owner : public Component {
 public:
  int ticks = 0, realTicks = 0, steps = 0;
  Routine Scaled() {
    for (;;) {
      co_await WaitSeconds(1.f);
      ++ticks;
    }
  }
  Routine Real() {
    for (;;) {
      co_await WaitRealSeconds(1.f);
      ++realTicks;
    }
  }
  Routine EveryFrame() {
    for (;;) {
      ++steps;
      co_await NextFrame();
    }
  }
};

class SchedulingTest : public EngineTest {
 protected:
  Owner* MakeOwner() { return GameObject::Create("owner")->AddComponent<Owner>(); }
};

TEST_F(SchedulingTest, DelayedCallRunsOnceAfterItsDelay) {
  auto* o = MakeOwner();
  int n = 0;
  o->Invoke("GameOverTimer", 1.f, [&] { ++n; });
  EXPECT_TRUE(o->IsInvoking("GameOverTimer"));
  RunSeconds(0.9f);
  EXPECT_EQ(n, 0);
  RunSeconds(0.2f);
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(o->IsInvoking("GameOverTimer"));
  RunSeconds(2);
  EXPECT_EQ(n, 1);
}

TEST_F(SchedulingTest, RepeatingCallStartsAfterItsDelayAndCancelsByNameOrAll) {
  auto* o = MakeOwner();
  int a = 0, b = 0;
  o->InvokeRepeating("CompletionTimer", 1.f, 1.f, [&] { ++a; });
  o->InvokeRepeating("Other", 0.5f, 0.5f, [&] { ++b; });
  RunSeconds(0.95f);
  EXPECT_EQ(a, 0) << "first call only after the delay";
  RunSeconds(2.1f);  // t = 3.05
  // Calls fall at 1, 2 and 3 s. Stopping at 3.05 s keeps the check clear of the exact moment of a
  // call.
  EXPECT_EQ(a, 3);
  o->CancelInvoke("CompletionTimer");
  EXPECT_FALSE(o->IsInvoking("CompletionTimer"));
  EXPECT_TRUE(o->IsInvoking("Other"));
  RunSeconds(2);
  EXPECT_EQ(a, 3);
  // Only a change after cancelling matters, so the count so far is taken as it is.
  int before = b;
  o->CancelInvoke();
  EXPECT_FALSE(o->IsInvoking());
  RunSeconds(2);
  EXPECT_EQ(b, before);
}

TEST_F(SchedulingTest, ScaledWaitsFreezeAtTimeScaleZeroRealWaitsGoOn) {
  auto* o = MakeOwner();
  int calls = 0;
  o->StartRoutine("Tick", o->Scaled());
  o->StartRoutine("Real", o->Real());
  o->Invoke("Later", 1.f, [&] { ++calls; });
  int realCalls = 0, cancelled = 0;
  o->InvokeReal("ShowAd", 1.f, [&] { ++realCalls; });
  o->InvokeReal("Dropped", 1.f, [&] { ++cancelled; });
  o->CancelInvoke("Dropped");
  // From here the game clock stands still while RunSeconds still moves real time on.
  Time::timeScale = 0;
  RunSeconds(0.9f);
  EXPECT_TRUE(o->IsInvoking("ShowAd"));
  EXPECT_EQ(realCalls, 0);
  RunSeconds(4.1f);
  EXPECT_EQ(o->ticks, 0);
  EXPECT_EQ(calls, 0);
  // Five real seconds have passed, but each wait starts only when the last one resumed, so small
  // delays add up and four ticks are enough.
  EXPECT_GE(o->realTicks, 4);
  EXPECT_EQ(realCalls, 1) << "a real-time call runs once, paused or not";
  EXPECT_EQ(cancelled, 0);
  Time::timeScale = 1;
  // No game time passed during the freeze, so the full 1 s wait is still ahead and 1.1 s completes
  // it once.
  RunSeconds(1.1f);
  EXPECT_EQ(o->ticks, 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(SchedulingTest, RoutinesStopByNameHandleAndWithTheirOwner) {
  auto* o = MakeOwner();
  RoutineHandle h = o->StartRoutine("Frames", o->EveryFrame());
  EXPECT_EQ(o->steps, 1) << "a routine runs at once up to its first wait";
  RunFrames(3);
  EXPECT_EQ(o->steps, 4);
  o->StopRoutine("Frames");
  EXPECT_FALSE(o->IsRoutineRunning(h));
  RunFrames(3);
  EXPECT_EQ(o->steps, 4);

  h = o->StartRoutine(o->EveryFrame());
  o->StopRoutine(h);
  RunFrames(2);
  // Starting added one step, from 4 to 5; the handle stopped it before any frame could add
  // another.
  EXPECT_EQ(o->steps, 5);

  o->StartRoutine("Frames", o->EveryFrame());
  o->gameObject()->SetActive(false);
  RunFrames(2);
  EXPECT_EQ(o->steps, 6) << "deactivating the owner stops its routines";
  o->gameObject()->SetActive(true);

  auto* other = MakeOwner();
  other->StartRoutine("Tick", other->Scaled());
  Destroy(other->gameObject());
  RunSeconds(3);  // would crash under the sanitizers if the frame outlived its owner
  SUCCEED();
}

}  // namespace
}  // namespace ns::test

namespace ns::test {
namespace {

// An hour of 60 fps frames: a float clock advanced by += dt is 2.8 s off by then, and the
// repeating calls and physics steps that go by it with it.
TEST_F(SchedulingTest, AnHourOfFramesKeepsEveryClockOnTime) {
  Owner* o = MakeOwner();
  int ticks = 0;
  // A negative time shows that the late call has not run.
  double lateCallAt = -1;
  o->InvokeRepeating("CompletionTimer", 1.f, 1.f, [&] { ++ticks; });
  o->Invoke("Late", 3599.5f, [&] { lateCallAt = Time::timeAsDouble; });
  int steps = 0;
  const int frames = 3600 * 60;
  for (int i = 0; i < frames; ++i) {
    Engine::Frame(1.0 / 60.0);
    steps += Engine::lastFrameSteps();
  }
  EXPECT_NEAR(Time::timeAsDouble, 3600.0, 1e-6);
  EXPECT_NEAR(Time::time, 3600.f, 1e-3f);
  EXPECT_NEAR(Time::unscaledTime, 3600.f, 1e-3f);
  // Fixed time moves in 0.02 s steps and may trail the frame clock by nearly one step, hence the
  // wider tolerance.
  EXPECT_NEAR(Time::fixedTime, 3600.f, 0.021f);
  // 3600 s / 0.02 s is 180000; rounding may put the last step just inside or outside the hour.
  EXPECT_NEAR(steps, 180000, 1);
  EXPECT_EQ(ticks, 3600);
  // A call runs in a frame, not between frames, so it may be up to one frame of 1/60 s off its due
  // time.
  EXPECT_NEAR(lateCallAt, 3599.5, 1.0 / 60.0 + 1e-6);
}

}  // namespace
}  // namespace ns::test
