/*
 * Runs particle systems through simulated time and checks how many particles live, how they are
 * drawn and what stays untouched by them. Smoke builds the common system, which starts emitting
 * without a call to Play; tests then advance the clock with RunSeconds and read the count, the
 * built mesh or the frame list. Counts follow from rate times elapsed time, capped by rate times
 * lifetime, with a small tolerance for frame rounding.
 */
#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

class ParticleSystemTest : public EngineTest {
 protected:
  // At 20 per second and a life of 2 s, the count levels off at 40. Emission carries on past the
  // duration of 1 s, so the duration does not end it.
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
  // Now 2.1 s after Stop, longer than the 2 s lifetime, so even the last particle born has
  // expired.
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
  // One second ahead gives 20 particles here and 5 x 1 = 5 in the child. The call also leaves the
  // system paused, so later frames add nothing.
  ps->Simulate(ps->duration);
  EXPECT_TRUE(ps->isPaused());
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  EXPECT_NEAR(child->particleCount(), 5, 1) << "children run ahead with it";
  const int before = ps->particleCount();
  RunSeconds(0.5f);
  EXPECT_EQ(ps->particleCount(), before) << "paused until played";
  ps->Play();
  // The oldest simulated particle is about 1.5 s old by now, under its 2 s life, so none has died
  // and the count can only have grown.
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
  // One quad per particle: four corners and two triangles of three indices. About 10 particles
  // after half a second give 40 vertices and 60 indices.
  EXPECT_EQ(m.vertices.size(), size_t(ps->particleCount()) * 4);
  EXPECT_EQ(m.indices.size(), size_t(ps->particleCount()) * 6);
  EXPECT_EQ(m.vertices[0].color.r, 1.f);
  EXPECT_FLOAT_EQ(m.vertices[0].position.z, m.vertices[2].position.z) << "faces the camera";
  EXPECT_EQ(f.transparent[0].id, 0u);
  EXPECT_FALSE(f.transparent[0].isStatic);

  ps->transform()->SetPosition(Vector3(0, 0, -5));  // new particles behind the camera
  // Drops the particles born in front of the camera, which could otherwise still be drawn.
  ps->Clear();
  RunSeconds(0.5f);
  Renderer::BuildFrame(f);
  EXPECT_TRUE(f.transparent.empty());
}

// Far beyond the camera's reach a system is stepped coarsely: it must still hold as many
// particles as a near one, spread over their ages rather than in clumps, when it comes into
// sight.
TEST_F(ParticleSystemTest, OutOfSightSystemsKeepTheirCountAndSpread) {
  auto* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  Camera* cam = camObj->AddComponent<Camera>();
  cam->farClipPlane = 60;
  ParticleSystem* nearPs = Smoke();
  ParticleSystem* farPs = Smoke();
  for (ParticleSystem* ps : {nearPs, farPs}) {
    ps->endSizeMultiplier = 3;  // a particle's size tells its age
    ps->startSpeed = 0.5f;
  }
  nearPs->transform()->SetPosition({0, 0, 5});
  farPs->transform()->SetPosition({0, 0, 500});
  // Longer than one lifetime, so the particles of the start-up phase are gone and both systems
  // should hold about 40.
  RunSeconds(3.3f);
  EXPECT_NEAR(farPs->particleCount(), nearPs->particleCount(), 3);
  // Brings the camera within 5 units of the far system, whose particles were mostly born while it
  // was out of reach.
  camObj->transform().SetPosition({0, 0, 495});
  RunSeconds(0.1f);
  const Mesh& m = farPs->BuildMesh(cam);
  std::vector<float> sizes;
  for (size_t i = 0; i < m.vertices.size(); i += 4)
    sizes.push_back(Vec3::Distance(m.vertices[i].position, m.vertices[i + 1].position));
  std::sort(sizes.begin(), sizes.end());
  // Merges neighbours in the sorted list that differ by less than 1e-4, so particles born in one
  // clump count once. With 40 particles, more than 30 sizes must remain.
  const size_t distinct = size_t(
      std::unique(sizes.begin(), sizes.end(), [](float a, float b) { return b - a < 1e-4f; }) -
      sizes.begin());
  EXPECT_GT(distinct, sizes.size() * 3 / 4) << distinct << " ages among " << sizes.size();
}

TEST_F(ParticleSystemTest, TheGamesRandomStreamIsLeftAlone) {
  Random::InitState(7);
  const float expected = Random::value();
  Random::InitState(7);
  Smoke();
  RunSeconds(1.f);
  // A single draw from the shared generator by the particles would shift the sequence and change
  // this value.
  EXPECT_EQ(Random::value(), expected);
}

}  // namespace
}  // namespace ns::test
