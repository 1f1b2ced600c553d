#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

class ParticleSystemTest : public EngineTest {
 protected:
  ParticleSystem* Smoke() {
    auto* go = GameObject::Create("SmokeFX");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 20;
    ps->startLifetime = 2;
    ps->duration = 1;
    return ps;
  }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndStoppedParticlesLiveOut) {
  ParticleSystem* ps = Smoke();
  RunSeconds(1.f);
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  RunSeconds(1.5f);
  EXPECT_NEAR(ps->particleCount(), 40, 1) << "lifetime 2 s at 20 per second";
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  RunSeconds(1.f);
  EXPECT_GT(ps->particleCount(), 0) << "stopping ends the emission, not the smoke";
  RunSeconds(1.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, SimulatingAheadFillsTheEffectAtOnceAndPlayGoesOn) {
  ParticleSystem* ps = Smoke();
  auto* child = GameObject::Create("sparks", ps->transform())->AddComponent<ParticleSystem>();
  child->rateOverTime = 5;
  RunFrames(1);
  ps->Stop();
  ps->startColor = {0.4f, 0.8f, 0.4f, 1};
  ps->Simulate(ps->duration);
  EXPECT_TRUE(ps->isPaused());
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  EXPECT_NEAR(child->particleCount(), 5, 1) << "children run ahead with it";
  const int before = ps->particleCount();
  RunSeconds(0.5f);
  EXPECT_EQ(ps->particleCount(), before) << "paused until played";
  ps->Play();
  RunSeconds(0.5f);
  EXPECT_GT(ps->particleCount(), before);
}

TEST_F(ParticleSystemTest, FrameListDrawsCameraFacingQuadsInTheStartColour) {
  auto* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  ParticleSystem* ps = Smoke();
  ps->transform()->SetPosition(Vector3(0, 0, 5));
  ps->startColor = {1, 0, 0, 1};
  ps->startSpeed = 0;
  RunSeconds(0.5f);
  FrameList f;
  Renderer::BuildFrame(f);
  ASSERT_EQ(f.transparent.size(), 1u);
  const Mesh& m = *f.transparent[0].mesh;
  EXPECT_EQ(m.vertices.size(), size_t(ps->particleCount()) * 4);
  EXPECT_EQ(m.indices.size(), size_t(ps->particleCount()) * 6);
  EXPECT_EQ(m.vertices[0].color.r, 1.f);
  EXPECT_FLOAT_EQ(m.vertices[0].position.z, m.vertices[2].position.z) << "faces the camera";
  EXPECT_EQ(f.transparent[0].id, 0u);
  EXPECT_FALSE(f.transparent[0].isStatic);

  ps->transform()->SetPosition(Vector3(0, 0, -5));  // new particles behind the camera
  ps->Clear();
  RunSeconds(0.5f);
  Renderer::BuildFrame(f);
  EXPECT_TRUE(f.transparent.empty());
}

TEST_F(ParticleSystemTest, TheGamesRandomStreamIsLeftAlone) {
  Random::InitState(7);
  const float expected = Random::value();
  Random::InitState(7);
  Smoke();
  RunSeconds(1.f);
  EXPECT_EQ(Random::value(), expected);
}

}  // namespace
}  // namespace ns::test
