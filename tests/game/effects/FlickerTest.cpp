/*
 * Checks a light flicker that works by rewriting the brightness of a full-screen pass on the main
 * camera. The fixture builds the pass and the flicker, the tests let frames run, and the outcome
 * is read from the pass's own field, from the material in a freshly built frame list, or from the
 * logged flicker events. The pass has to stand before the flicker starts, because the level found
 * at that moment is the one a stop returns to.
 */
#include <gtest/gtest.h>

#include "engine/render/ComfortSettings.h"
#include "engine/render/Render.h"
#include "game/effects/BrightnessPP.h"
#include "game/effects/FakeRealtimeLightning.h"
#include "support/TestWorld.h"

namespace ns {
namespace {

class Flicker : public test::EngineTest {
 protected:
  // The brightness is set before the frame that starts the flicker, so Build(1.3f) makes 1.3 the
  // normal level. Setting it after the call would change the picture but not that level.
  void Build(float brightness = 1.1f) {
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>();
    pp = camObj->AddComponent<BrightnessPP>();
    pp->Brightness = brightness;
    flicker = GameObject::Create("Lighting")->AddComponent<FakeRealtimeLightning>();
    RunFrames(1);
  }
  // Builds a new frame list on each call, so it shows the state of the moment. Null means either
  // that no pass was listed or that the first one has no material and is a plain copy.
  const Material* PassMaterial() {
    FrameList f;
    Renderer::BuildFrame(f);
    return f.passes.empty() ? nullptr : f.passes[0].material;
  }
  int FlickerEvents(bool on) const {
    int n = 0;
    // The fallback is the opposite of what is asked for, so an event without an "on" field counts
    // for neither query.
    for (auto& e : EventsOf("flicker")) n += e.value("on", !on) == on ? 1 : 0;
    return n;
  }

  BrightnessPP* pp = nullptr;
  FakeRealtimeLightning* flicker = nullptr;
};

TEST_F(Flicker, BrightnessPassFeedsItsFactorAndPassesTheImageWithoutAMaterial) {
  Build();
  const Material* m = PassMaterial();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader, "Brightness");
  EXPECT_FLOAT_EQ(m->GetFloat("_Brightness"), 1.1f);
  pp->Brightness = 0.4f;
  RunFrames(1);
  EXPECT_FLOAT_EQ(PassMaterial()->GetFloat("_Brightness"), 0.4f);
  // Disabled, its material is gone for good: enabled again it stays a plain copy.
  pp->SetEnabled(false);
  EXPECT_EQ(PassMaterial(), nullptr);
  pp->SetEnabled(true);
  RunFrames(1);
  EXPECT_EQ(PassMaterial(), nullptr);
}

TEST_F(Flicker, BrightnessPassWithoutAShaderLeavesTheImageAlone) {
  // Built by hand instead of with Build, so that the shader name is empty before the first frame
  // runs.
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->AddComponent<Camera>();
  camObj->AddComponent<BrightnessPP>()->shader.clear();
  RunFrames(2);
  EXPECT_EQ(PassMaterial(), nullptr);
}

TEST_F(Flicker, StartedTwiceStoppedOnceLeavesNothingRunning) {
  Build(1.3f);  // the normal brightness is whatever the pass had at start
  EXPECT_FLOAT_EQ(flicker->standardBrightness, 1.3f);
  flicker->StartBlinking();
  flicker->StartBlinking();
  EXPECT_TRUE(flicker->IsRoutineRunning("Blink"));
  RunSeconds(2);
  flicker->StopBlinking();
  EXPECT_FALSE(flicker->IsBlinking());
  EXPECT_FALSE(flicker->IsRoutineRunning("Blink"));
  EXPECT_FLOAT_EQ(pp->Brightness, 1.3f);
  RunSeconds(3);
  EXPECT_FLOAT_EQ(pp->Brightness, 1.3f);  // no second routine left behind
  flicker->StopBlinking();                // idle: ignored
  // Two starts and two stops give one event each: a start while blinking and a stop while idle log
  // nothing.
  EXPECT_EQ(FlickerEvents(true), 1);
  EXPECT_EQ(FlickerEvents(false), 1);
}

TEST_F(Flicker, StopInADarkMomentBringsTheLightBackAtOnce) {
  Build();
  flicker->StartBlinking();
  // Waits for the exact dark level, so the checks below begin in the dark. The light level is the
  // current brightness over the normal one, 0.2 / 1.1 or about 0.18.
  ASSERT_TRUE(RunUntil([&] { return pp->Brightness == flicker->darkBrightness; }, 2));
  EXPECT_FLOAT_EQ(flicker->LightLevel(), 0.2f / 1.1f);
  flicker->StopBlinking();
  // No frame has run since the stop, so StopBlinking itself must write the brightness back. The
  // material follows one frame later.
  EXPECT_FLOAT_EQ(pp->Brightness, 1.1f);
  EXPECT_FLOAT_EQ(flicker->LightLevel(), 1.f);
  RunFrames(1);
  EXPECT_FLOAT_EQ(PassMaterial()->GetFloat("_Brightness"), 1.1f);
}

TEST_F(Flicker, StaysBetweenDarkAndALittleOverNormalAndGoesBothWays) {
  Build();
  flicker->StartBlinking();
  // Both start beyond the reachable levels, so the first frame replaces them.
  float lo = 10, hi = 0;
  int darks = 0, brights = 0;
  for (int i = 0; i < 60 * 30; ++i) {
    RunFrames(1);
    const float b = pp->Brightness;
    lo = std::min(lo, b);
    hi = std::max(hi, b);
    // Dark counts up to 0.24 and bright from 0.539; a level in between counts as neither.
    darks += b <= 0.2f * 1.2f + 1e-4f;
    brights += b >= 1.1f * 0.7f * 0.7f - 1e-4f;
  }
  EXPECT_GE(lo, 0.2f * 0.8f - 1e-4f);
  EXPECT_LE(hi, 1.1f * 1.15f + 1e-4f);
  EXPECT_GT(darks, 60);
  EXPECT_GT(brights, 60 * 30 / 2);  // mostly lit: the dark moments are short
}

TEST_F(Flicker, ChangeLimitHoldsEveryLevelLongEnough) {
  struct Case {
    float limit;
    // One change more than limit times 20 s, for the one right at the start: 3 * 20 + 1 = 61. The
    // lower bound, a third of it, catches a flicker that got stuck.
    int maxChanges;  // over 20 s
  } cases[] = {{3, 61}, {1, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    Build();
    flicker->timing.maxChangesPerSecond = c.limit;
    flicker->StartBlinking();
    int changes = 0;
    float last = pp->Brightness;
    for (int i = 0; i < 60 * 20; ++i) {
      RunFrames(1);
      if (pp->Brightness != last) ++changes;
      last = pp->Brightness;
    }
    EXPECT_LE(changes, c.maxChanges);
    EXPECT_GE(changes, c.maxChanges / 3);
    flicker->StopBlinking();
    // Both objects go before the next case, so its Build does not meet an old camera or a second
    // flicker.
    Destroy(pp->gameObject());
    Destroy(flicker->gameObject());
    RunFrames(1);
  }
}

TEST_F(Flicker, ReducedFlashingChangesAtMostThreeTimesASecondSofterAndNeverOverNormal) {
  ComfortSettings::reduceFlashing = true;
  Build();
  flicker->timing.maxChangesPerSecond = 10;  // the level's own limit is looser: comfort wins
  flicker->StartBlinking();
  int changes = 0, worstSecond = 0;
  float last = pp->Brightness, lo = 10, hi = 0;
  std::vector<double> times;
  for (int i = 0; i < 60 * 30; ++i) {
    RunFrames(1);
    // Moments are kept rather than a count, because an average over 30 s would hide a burst.
    if (pp->Brightness != last) times.push_back(Time::timeAsDouble);
    last = pp->Brightness;
    lo = std::min(lo, last);
    hi = std::max(hi, last);
  }
  changes = int(times.size());
  // In any one second of the run: at most three changes.
  for (size_t i = 0; i < times.size(); ++i) {
    int n = 0;
    // Opens a one-second window at each change. The busiest second can be slid to begin at a
    // change, so no other windows need checking. The small margin keeps out a change exactly one
    // second later.
    for (size_t j = i; j < times.size() && times[j] < times[i] + 1.0 - 1e-6; ++j) ++n;
    worstSecond = std::max(worstSecond, n);
  }
  EXPECT_LE(worstSecond, 3);
  EXPECT_GE(changes, 30) << "it still flickers";
  EXPECT_LE(hi, 1.1f + 1e-4f) << "no flash brighter than the normal picture";
  // The full swing reaches down to 0.2 * 0.8 = 0.16. Half the way there from 1.1 is 1.1 - 0.94 / 2
  // = 0.63.
  EXPECT_GE(lo, 1.1f * (1 - (1 - 0.2f * 0.8f / 1.1f) * 0.5f) - 1e-3f) << "half the swing";
}

TEST_F(Flicker, DeactivatedMidFlickerItRestoresTheLight) {
  Build();
  flicker->StartBlinking();
  ASSERT_TRUE(RunUntil([&] { return pp->Brightness == flicker->darkBrightness; }, 2));
  // Neither StopBlinking nor a frame follows, so deactivation alone has to end the blinking and
  // restore the brightness.
  flicker->gameObject()->SetActive(false);
  EXPECT_FALSE(flicker->IsBlinking());
  EXPECT_FLOAT_EQ(pp->Brightness, 1.1f);
}

}  // namespace
}  // namespace ns
