/*
 * Checks the sounds of a place: distant noises around the listener, room acoustics taken from the
 * walls, and lamp hum on a few shared voices. Results are read from a mixer that records plays
 * instead of sounding them, from the shared room weights, or from the components themselves. An
 * ear object carries the listener, and moving it changes what should be heard.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/effects/DistantSounds.h"
#include "game/effects/LampHum.h"
#include "game/effects/RoomAcoustics.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// 200 samples at 1000 Hz make 0.2 s of constant level. The tests tell clips apart by name, so the
// content does not matter.
AudioClipPtr Clip(const std::string& name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 1000;
  c->SetSamples(std::vector<float>(200, 0.1f));
  return c;
}

class SoundscapeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ear = GameObject::Create("Ear");
    ear->AddComponent<AudioListener>();
  }
  // The cast is unchecked and holds only while the recording mixer is the current one.
  RecordingMixer& heard() { return static_cast<RecordingMixer&>(AudioMixer::Current()); }
  AudioSource* Emitter(const std::string& name) {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    s->spatialBlend = 1;
    return s;
  }
  GameObject* ear = nullptr;
};

TEST_F(SoundscapeTest,
       FarSoundsComeFromAroundTheListenerNeverTheSameKindTwiceAndLeaveTheGameDraws) {
  auto run = [&](uint64_t seed) {
    // Rebuilds the world inside the test, so runs with different seeds share no objects, log or
    // random state.
    Engine::Reset();
    SetUp();
    Random::InitState(seed);
    auto* d = GameObject::Create("Far")->AddComponent<DistantSounds>();
    d->kinds = {{{Clip("thud")}, 1, 1}, {{Clip("door")}, 1, 1}, {{Clip("drip")}, 2.6f, 1}};
    d->emitters = {Emitter("E0"), Emitter("E1")};
    // Equal bounds fix the gap at 2 s, so 61 s bring about 30 sounds, enough for the 25 asked for
    // below.
    d->minGap = d->maxGap = 2;
    d->firstDelay = 0;
    ear->transform().SetPosition({5, 1.6f, -3});
    RunSeconds(61);
    std::vector<std::string> order;
    for (const auto& e : heard().log) {
      if (e.kind != RecordingMixer::Entry::OneShot) continue;
      order.push_back(e.clip);
      const Vector3 p = GameObject::Find(e.source)->transform().position();
      Vector3 flat = p - ear->transform().position();
      // Height is dropped because the distance limits are checked along the ground.
      flat.y = 0;
      EXPECT_GE(Vec3::Magnitude(flat), d->minDistance - 1e-3f);
      EXPECT_LE(Vec3::Magnitude(flat), d->maxDistance + 1e-3f);
    }
    // The next number of the game's generator goes along with the order. If the distant sounds had
    // drawn from it, this would differ from the first number after the same seed.
    return std::make_pair(order, Random::NextU32());
  };
  const auto [a, drawAfter] = run(7);
  ASSERT_GE(a.size(), 25u);
  for (size_t i = 1; i < a.size(); ++i) EXPECT_NE(a[i], a[i - 1]) << "at " << i;
  EXPECT_EQ(std::set<std::string>(a.begin(), a.end()).size(), 3u);
  EXPECT_EQ(run(7).first, a) << "the same seed, the same night";
  EXPECT_NE(run(8).first, a);
  Random::InitState(7);
  EXPECT_EQ(Random::NextU32(), drawAfter) << "the game's own draws are untouched";
}

TEST(RoomAcousticsWeigh, TheNarrowestSpanDecidesCorridorOrHallAndACabinetIsACabinet) {
  struct Case {
    const char* what;
    // Free distances in eight directions; entries four apart face each other and add up to a span.
    // In the "half way" row the narrowest is 3 + 3 = 6, midway between the limits 3 and 9, so
    // corridor and hall get half each.
    std::array<float, 8> free;
    bool cabinet;
    std::array<float, AudioMix::kRooms> want;
  };
  const Case cases[] = {
      {"corridor 2 m wide", {20, 1, 1, 1, 20, 1, 1, 1}, false, {1, 0, 0}},
      {"open hall", {12, 9, 8, 9, 10, 9, 8, 9}, false, {0, 1, 0}},
      {"half way", {15, 3, 4, 3, 15, 3, 4, 3}, false, {0.5f, 0.5f, 0}},
      {"inside a cabinet", {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}, true, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const auto w = RoomAcoustics::Weigh(c.free, 3, 9, c.cabinet);
    for (int i = 0; i < AudioMix::kRooms; ++i)
      EXPECT_NEAR(w[size_t(i)], c.want[size_t(i)], 1e-4f) << c.what;
  }
}

TEST_F(SoundscapeTest, RoomAcousticsMeasuresTheWallsAroundTheEar) {
  for (float x : {-1.f, 1.f}) {
    auto* wall = GameObject::Create("Wall");
    wall->transform().SetPosition({x, 1.5f, 0});
    // The inner faces are at 0.9 on either side, a span of 1.8, which is a corridor in full.
    wall->AddComponent<BoxCollider>()->size = {0.2f, 3, 40};
  }
  // Passes the moved walls on to the physics world before the room is measured.
  Physics::SyncTransforms();
  ear->transform().SetPosition({0, 1.6f, 0});
  GameObject::Create("Room")->AddComponent<RoomAcoustics>();
  RunFrames(2);
  EXPECT_NEAR(AudioMix::room()[AudioMix::Corridor], 1.f, 1e-4f);
  EXPECT_NEAR(AudioMix::room()[AudioMix::Hall], 0.f, 1e-4f);
}

TEST_F(SoundscapeTest, LampVoicesSitOnTheNearestLitTubesAndAFlickerDropCrackles) {
  auto* hum = GameObject::Create("Lamps")->AddComponent<LampHum>();
  std::vector<Light*> lights;
  // Tubes 1, 2 and 4 m away and a dead one right overhead.
  for (float z : {1.f, 2.f, 4.f}) {
    auto* l = GameObject::Create("Lamp")->AddComponent<Light>();
    lights.push_back(l);
    hum->lamps.push_back({{0, 3, z}, l, 1});
  }
  // Having no light, it must be passed over although it is the nearest.
  hum->lamps.push_back({{0, 3, 0}, nullptr, 1});
  hum->voices = {Emitter("V0"), Emitter("V1")};
  hum->humClip = Clip("hum");
  hum->crackleClips = {Clip("crackle")};
  RunSeconds(1);
  auto lampsHeard = hum->assignment();
  // Which voice takes which lamp is left open, so the indices are sorted before comparing.
  std::sort(lampsHeard.begin(), lampsHeard.end());
  EXPECT_EQ(lampsHeard, (std::vector<int>{0, 1})) << "the two nearest that burn";
  const float full = hum->voices[0]->volume;
  EXPECT_GT(full, 0.f);

  // Finds the voice that holds the first lamp, since that is the one which must go quiet.
  const int voiceOfFirst = hum->assignment()[0] == 0 ? 0 : 1;
  lights[0]->intensity = 0.1f;  // the tube drops out
  RunFrames(2);
  EXPECT_EQ(heard().CountPlays("crackle"), 1);
  EXPECT_LT(hum->voices[size_t(voiceOfFirst)]->volume, 0.2f * full);

  ear->transform().SetPosition({0, 1.6f, 30});  // walk far away: the voices let go
  RunSeconds(1);
  // -1 marks a voice without a lamp. Its source must stop as well, not just turn silent.
  EXPECT_EQ(hum->assignment(), (std::vector<int>{-1, -1}));
  EXPECT_FALSE(hum->voices[0]->isPlaying());
}

}  // namespace
}  // namespace ns::test
