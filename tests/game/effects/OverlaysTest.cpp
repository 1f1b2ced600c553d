/*
 * Checks that a full-screen image fades its alpha in a straight line between 0 and 0.6 and leaves
 * its colour alone. A test asks for a fade, lets time run and reads the alpha from the image.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/effects/AWVignette.h"
#include "support/TestWorld.h"

namespace ns {
namespace {

class VignetteTest : public test::EngineTest {
 protected:
  AWVignette* Make() {
    GameObject* go = GameObject::Create("AWVignette");
    img = go->AddComponent<Image>();
    img->color = Color(0.4f, 0.8f, 1, 0.25f);  // the scene's colour; its alpha is replaced
    auto* v = go->AddComponent<AWVignette>();
    RunFrames(1);
    return v;
  }
  float Alpha() const { return img->color.a; }
  Image* img = nullptr;
};

TEST_F(VignetteTest, FadesLinearlyAtItsSpeedAndKeepsTheSceneColour) {
  struct Case {
    float speed;
    float at;  // seconds after the call
    float alpha;
  } cases[] = {{1, 0.5f, 0.3f}, {1, 1, 0.6f}, {1, 2, 0.6f}, {2, 0.25f, 0.3f}, {2, 0.5f, 0.6f}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    AWVignette* v = Make();
    EXPECT_FLOAT_EQ(Alpha(), 0.25f);  // as placed, until the first fade
    v->FadeIn(c.speed);
    EXPECT_EQ(Alpha(), 0);
    RunSeconds(c.at, 0.01f);
    EXPECT_NEAR(Alpha(), c.alpha, 0.007f) << c.speed << " at " << c.at;
    EXPECT_EQ(img->color.r, 0.4f);
    EXPECT_EQ(img->color.b, 1);
  }
}

TEST_F(VignetteTest, FadeOutDuringAFadeInStartsFromFullAndSetAlphaHoldsAtRest) {
  AWVignette* v = Make();
  v->FadeIn(1);
  RunSeconds(0.3f, 0.01f);
  v->FadeOut(2);
  // The fade in had only come to about 0.18, so the jump to 0.6 shows that fading out does not
  // continue from the current alpha.
  EXPECT_FLOAT_EQ(Alpha(), 0.6f);
  RunSeconds(0.25f, 0.01f);
  EXPECT_NEAR(Alpha(), 0.3f, 0.007f);
  RunSeconds(0.3f, 0.01f);
  EXPECT_EQ(Alpha(), 0);
  v->SetAlpha(0.45f);
  RunSeconds(1);
  EXPECT_EQ(Alpha(), 0.45f);
}

}  // namespace
}  // namespace ns
