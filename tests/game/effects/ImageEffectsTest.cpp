/*
 * Checks several small scene effects: a screen distortion that eases to a shared target, a sine
 * bob, an object that faces the camera, batching at run time and a marker tied to a game setting.
 * The tests place their own objects, run frames and compare the resulting transform, material or
 * flag with a value worked out beside the check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/Render.h"
#include "game/core/GameData.h"
#include "game/effects/BillboardCntrl.h"
#include "game/effects/EasyModeMarker.h"
#include "game/effects/FullscreenDistortionEffect.h"
#include "game/effects/SinMovement.h"
#include "game/effects/StaticBatcherRuntime.h"
#include "support/TestWorld.h"

namespace ns {
namespace {

class ImageEffectsTest : public test::EngineTest {
 protected:
  // The target amplitude and the game data are static and would carry over into the next test. The
  // distortion test expects to find 0.02 here.
  void TearDown() override {
    GameData::Reset();
    FullscreenDistortionEffect::TargetAmplitude = 0.02f;
    EngineTest::TearDown();
  }
  static Camera* MainCamera(Vector3 at) {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform().SetPosition(at);
    return go->AddComponent<Camera>();
  }
};

TEST_F(ImageEffectsTest, DistortionEasesToItsTargetSnapsBelowATenThousandthThenCostsNothing) {
  Camera* cam = MainCamera({0, 0, 0});
  auto mat = std::make_shared<Material>();
  mat->shader = "Distortion";
  auto* fx = cam->gameObject()->AddComponent<FullscreenDistortionEffect>();
  fx->distortionMaterial = mat;
  EXPECT_EQ(FullscreenDistortionEffect::TargetAmplitude, 0.02f);  // the scene's amplitude
  FullscreenDistortionEffect::TargetAmplitude = 0;
  const float dt = 1.f / 60.f;
  RunFrames(1, dt);
  // A frame closes dt times the remaining gap, here a sixtieth of 0.02, which leaves about
  // 0.01967.
  EXPECT_NEAR(fx->amplitude, 0.02f * 59.f / 60.f, 1e-6f);
  // 0.02 * (59/60)^n drops below 0.0001 after 316 frames, a little over 5 seconds.
  int frames = 1;
  // Easing alone only shrinks the value, so reaching zero depends on the snap. The cap ends the
  // loop if that does not come.
  while (fx->amplitude > 0 && frames < 1000) {
    RunFrames(1, dt);
    ++frames;
  }
  EXPECT_NEAR(frames, 316, 1);
  EXPECT_EQ(fx->amplitude, 0);
  FrameList f;
  Renderer::BuildFrame(f);
  ASSERT_EQ(f.passes.size(), 1u);
  // The fallback of -1 tells a property that was not set from one set to 0.
  EXPECT_EQ(f.passes[0].material->GetFloat("_Amplitude", -1), 0);  // a plain copy
  // A zone's amplitude is reached the same way and held exactly.
  FullscreenDistortionEffect::TargetAmplitude = 0.05f;
  RunSeconds(10, dt);
  // After 600 frames easing would still be about 0.000002 short, so exact equality needs the snap
  // on the way up too.
  EXPECT_EQ(fx->amplitude, 0.05f);
  EXPECT_EQ(mat->GetFloat("_Amplitude"), 0.05f);
  EXPECT_EQ(mat->GetFloat("_Frequency"), 10);
  EXPECT_EQ(mat->GetFloat("_Speed"), 1);
}

TEST_F(ImageEffectsTest, BobbingStaysInPhaseUnlessRandomisedAtStart) {
  // A fixed seed gives the two random phases the same values on every run, so the check that they
  // differ cannot fail by chance.
  Random::InitState(7);
  auto make = [](float y, bool randomize) {
    GameObject* go = GameObject::Create("Bob");
    go->transform().SetPosition({3, y, 4});
    auto* s = go->AddComponent<SinMovement>();
    s->randomizeAtStart = randomize;
    return s;
  };
  SinMovement* a = make(1, false);
  SinMovement* b = make(2.5f, false);
  SinMovement* c = make(1, true);
  SinMovement* d = make(1, true);
  bool randomisedDiffer = false;
  for (int i = 0; i < 120; ++i) {
    RunFrames(1, 0.05f);
    const float ya = a->transform()->position().y, yb = b->transform()->position().y;
    // Compares the distance from the starting height, since the two objects start at 1 and 2.5 and
    // share only the phase.
    EXPECT_NEAR(ya - 1, yb - 2.5f, 1e-5f);
    EXPECT_NEAR(ya, 1 + 0.25f * std::sin(Time::time), 1e-5f);
    EXPECT_EQ(a->transform()->position().x, 3);
    // Gathered over the run, because two sines of different phase still cross and may agree in a
    // single frame.
    randomisedDiffer |=
        std::fabs(c->transform()->position().y - d->transform()->position().y) > 0.01f;
  }
  EXPECT_TRUE(randomisedDiffer);
  EXPECT_GE(c->phaseOffset, 0);
  EXPECT_LE(c->phaseOffset, 6.2831855f);
}

TEST_F(ImageEffectsTest, BillboardTurnsItsForwardToTheCamera) {
  Camera* cam = MainCamera({5, 2, -3});
  GameObject* sign = GameObject::Create("Sign");
  sign->transform().SetPosition({0, 1, 0});
  // The billboard is handed no camera and has to find it. The second position lies on the other
  // side of the sign, so a direction taken once would fail.
  sign->AddComponent<BillboardCntrl>();
  for (Vector3 p : {Vector3(5, 2, -3), Vector3(-4, 1, 6)}) {
    cam->transform()->SetPosition(p);
    RunFrames(1);
    const Vector3 to = Vec3::Normalized(p - sign->transform().position());
    EXPECT_NEAR(glm::dot(sign->transform().forward(), to), 1, 1e-4f);
  }
}

TEST_F(ImageEffectsTest, StaticBatchingNeedsMoreThanOneObject) {
  for (int count : {0, 1, 3}) {
    // Gives each count a fresh world, so props of the previous round are not in it.
    TearDown();
    SetUp();
    std::vector<GameObject*> objs;
    for (int i = 0; i < count; ++i) {
      GameObject* go = GameObject::Create("Prop");
      go->AddComponent<MeshRenderer>();
      // A child with its own renderer shows that batching goes below the listed objects: 3 props
      // merge 6 renderers, while a single prop merges none.
      GameObject::Create("Part", &go->transform())->AddComponent<MeshRenderer>();
      objs.push_back(go);
    }
    GameObject* root = GameObject::Instantiate([&] {
      GameObject* r = GameObject::Create("Batch");
      r->AddComponent<StaticBatcherRuntime>()->objects = objs;
      return r;
    });
    // Read without running a frame, so the merging must be done by the time Instantiate returns.
    EXPECT_EQ(root->GetComponent<StaticBatcherRuntime>()->merged(), count > 1 ? count * 2 : 0);
    for (GameObject* o : objs)
      EXPECT_EQ(o->GetComponent<MeshRenderer>()->isStatic, count > 1) << count;
  }
}

TEST_F(ImageEffectsTest, EasyModeMarkerStaysOnlyWithShowTargets) {
  struct Case {
    // The first row leaves the game data empty, which has to hide the marker just as a
    // switched-off setting does.
    bool data, showTargets, active;
  } cases[] = {{false, false, false}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    GameData::Reset();
    if (c.data) {
      GameData::data.emplace();
      GameData::data->showTargets = c.showTargets;
    }
    GameObject* mark = GameObject::Create("Mark");
    mark->AddComponent<EasyModeMarker>();
    RunFrames(1);
    EXPECT_EQ(mark->activeSelf(), c.active) << c.data << c.showTargets;
  }
}

}  // namespace
}  // namespace ns
