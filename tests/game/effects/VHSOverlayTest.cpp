#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Render.h"
#include "game/effects/VHSOverlay.h"
#include "support/TestWorld.h"

namespace ns {
namespace {

class VHSOverlayTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    VHSEffect::ResetToStock();
  }
  void TearDown() override {
    EngineTest::TearDown();
    VHSEffect::ResetToStock();
  }
  VHSOverlay* Make(bool withDot) {
    GameObject* go = GameObject::Create("Overlay");
    GameObject* dot = nullptr;
    if (withDot) dot = GameObject::Create("RedDot", &go->transform());
    auto* o = go->AddComponent<VHSOverlay>();
    o->redDotObj = dot;
    RunFrames(1);  // Start
    return o;
  }
  static bool Glitched() { return VHSEffect::saturation == 0.2f && VHSEffect::noiseAmount == 0.2f; }
  static bool AtRest(float sat = 0.75f, float noise = 0.05f, float dist = 0) {
    return VHSEffect::saturation == sat && VHSEffect::noiseAmount == noise &&
           VHSEffect::distortionAmount == dist;
  }
  // Seconds of game time until the picture is back at rest, frame by frame (-1: never).
  float SecondsUntilRest(float limit, float dt = 1.f / 60.f) {
    for (float t = 0; t < limit; t += dt) {
      if (AtRest()) return t;
      RunFrames(1, dt);
    }
    return AtRest() ? limit : -1;
  }
};

TEST_F(VHSOverlayTest, RedDotHidesAfterOneSecondThenBlinksEverySecond) {
  VHSOverlay* o = Make(true);
  GameObject* dot = o->redDotObj;
  struct Step {
    float at;
    bool shown;
  } steps[] = {{0.9f, true}, {1.1f, false}, {1.9f, false},
               {2.1f, true}, {3.1f, false}, {4.1f, true}};
  float now = 0;
  for (const Step& s : steps) {
    RunSeconds(s.at - now, 0.02f);
    now = s.at;
    EXPECT_EQ(dot->activeSelf(), s.shown) << "at " << s.at;
  }
  // Without a dot there is nothing to blink.
  EXPECT_FALSE(Make(false)->IsInvoking("ChangeRedDotState"));
}

TEST_F(VHSOverlayTest, GlitchWashesOutShakesWithinItsAmplitudeAndRestoresTheSceneValues) {
  // A scene may give the effect other values; those come back.
  VHSEffect::saturation = 0.6f;
  VHSEffect::noiseAmount = 0.08f;
  VHSEffect::distortionAmount = 0.01f;
  VHSOverlay* o = Make(false);
  o->Glitch(0.5f, 0.1f, 0.3f);
  EXPECT_EQ(VHSEffect::saturation, 0.6f);  // from the next frame on
  RunFrames(1);
  EXPECT_TRUE(Glitched());
  int shakes = 0;
  float last = VHSEffect::distortionAmount;
  for (int i = 0; i < 25; ++i) {
    RunFrames(1, 0.02f);
    if (!o->IsGlitching()) break;
    EXPECT_LE(std::fabs(VHSEffect::distortionAmount), 0.3f);
    if (VHSEffect::distortionAmount != last) ++shakes;
    last = VHSEffect::distortionAmount;
  }
  EXPECT_GE(shakes, 3);  // every 0.1 s
  RunSeconds(0.2f, 0.02f);
  EXPECT_TRUE(AtRest(0.6f, 0.08f, 0.01f));
}

TEST_F(VHSOverlayTest, ZeroLengthGlitchRestoresAtOnceWithoutAShake) {
  VHSOverlay* o = Make(false);
  o->Glitch(0, 0.1f, 0.5f);
  RunFrames(1);
  EXPECT_FALSE(o->IsGlitching());
  EXPECT_TRUE(AtRest());
}

TEST_F(VHSOverlayTest, OverlappingGlitchesLastUntilTheLaterEnd) {
  struct Case {
    const char* name;
    float first, second, gap;  // durations, and the time between the two calls
    float end;                 // when the picture is at rest again, from the first call
  } cases[] = {{"longer second", 0.3f, 1.0f, 0.2f, 1.2f},
               {"shorter second", 1.0f, 0.3f, 0.2f, 1.0f},
               // A null zone's glitch holds through a chase start's.
               {"held through a brief one", 10000, 0.5f, 1.0f, 10000}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    VHSOverlay* o = Make(false);
    o->Glitch(c.first, 0.05f, 0.5f);
    RunSeconds(c.gap, 0.01f);
    o->Glitch(c.second, 0.05f, 0.5f);
    const float checkAt = std::min(c.end, 3.f) - c.gap - 0.1f;
    RunSeconds(checkAt, 0.01f);
    EXPECT_TRUE(Glitched()) << c.name;
    if (c.end > 100) continue;
    const float rest = SecondsUntilRest(1, 0.01f);
    EXPECT_GE(rest, 0) << c.name;
    EXPECT_LE(rest, 0.1f + 0.05f + 0.03f) << c.name;  // what was left, one shake, frames
  }
}

TEST_F(VHSOverlayTest, StopGlitchRestoresWithinOneShakeDelay) {
  VHSOverlay* o = Make(false);
  o->Glitch(10000, 0.05f, 0.05f);
  RunSeconds(2, 0.01f);
  ASSERT_TRUE(Glitched());
  o->StopGlitch();
  const float rest = SecondsUntilRest(1, 0.01f);
  EXPECT_GE(rest, 0);
  EXPECT_LE(rest, 0.05f + 0.011f);
  EXPECT_FALSE(o->IsGlitching());
}

TEST_F(VHSOverlayTest, StopInTheSameFrameAsTheAskWins) {
  // A zone entered and left within one frame must not leave a glitch running for good.
  VHSOverlay* o = Make(false);
  o->Glitch(10000, 0.05f, 0.05f);
  o->StopGlitch();
  for (int i = 0; i < 10; ++i) {
    RunFrames(1);
    EXPECT_TRUE(AtRest());
  }
}

TEST_F(VHSOverlayTest, ANewOverlayReplacesTheOldAndAGoneOneLeavesTheLookAtRest) {
  VHSOverlay* first = Make(false);
  GameObject* firstGo = first->gameObject();
  first->Glitch(10000, 0.05f, 0.5f);
  RunFrames(2);
  ASSERT_TRUE(Glitched());
  VHSOverlay* second = Make(false);
  EXPECT_EQ(VHSOverlay::Instance, second);
  EXPECT_FALSE(IsAlive(firstGo));
  // The glitch of the old one did not become the new one's normal look.
  EXPECT_EQ(second->savedSaturation, 0.75f);
  EXPECT_TRUE(AtRest());
  second->Glitch(10000, 0.05f, 0.5f);
  RunFrames(2);
  Destroy(second->gameObject());
  RunFrames(1);
  EXPECT_EQ(VHSOverlay::Instance, nullptr);
  EXPECT_TRUE(AtRest());
}

}  // namespace
}  // namespace ns
