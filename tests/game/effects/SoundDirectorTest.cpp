/*
 * Checks how one-off stingers and the danger of a chase push a looping ambience back, by measuring
 * tones in the mixed sound. Levels are compared with a calm stretch measured first, not with fixed
 * decibels. Stingers and danger are sent through static calls, which must also work when no
 * director is left.
 */
#include <gtest/gtest.h>

#include "game/effects/SoundDirector.h"
#include "support/LoopbackMix.h"

namespace ns::test {
namespace {

// An ambience bed at 110 Hz and a stinger at 2 kHz, told apart in the mix by frequency.
class SoundDirectorTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    auto* bed = GameObject::Create("Bed")->AddComponent<AudioSource>();
    bed->group = AudioGroup::Ambience;
    bed->clip = Tone("bed", 1, 110, 0.1f);
    bed->loop = true;
    bed->Play();
    // The director and its stinger source share one object, so destroying that object removes
    // both.
    GameObject* go = GameObject::Create("Soundscape");
    director = go->AddComponent<SoundDirector>();
    director->stingerAudio = go->AddComponent<AudioSource>();
    director->stingerAudio->group = AudioGroup::Stinger;
    for (int i = 0; i < SoundDirector::kMoments; ++i)
      director->stingerClips[size_t(i)] = Tone("stinger_" + std::to_string(i), 1.5f, 2000);
    // Lets the bed run for half a second, so that its start does not fall into a measurement.
    Listen(0.5f);
  }
  float Bed(const std::vector<float>& mix, float from, float to) {
    return ToneDb(mix, 110, from, to);
  }
  SoundDirector* director = nullptr;
};

TEST_F(SoundDirectorTest, AStingerStandsOutAndTheAmbienceDucksUnderItThenComesBack) {
  const float calm = Bed(Listen(1), 0, 1);
  SoundDirector::Stinger(SoundDirector::Moment::ChaseStart);
  const auto mix = Listen(4.5f);
  // The window lies inside the 1.5 s stinger and leaves the ducking 0.2 s to come down. The last
  // half second, checked below, is well past the stinger's end.
  EXPECT_LE(Bed(mix, 0.2f, 1.4f), calm - 10.f) << "ducked under the stinger";
  EXPECT_GE(ToneDb(mix, 2000, 0, 1), calm + 10.f) << "the stinger is well above the bed";
  EXPECT_NEAR(Bed(mix, 4.f, 4.5f), calm, 1.f) << "back once it has passed";
  ASSERT_EQ(EventsOf("stinger").size(), 1u);
  EXPECT_EQ(EventsOf("stinger")[0]["moment"], "chase");
}

TEST_F(SoundDirectorTest, OneScareIsOneStingerUnlessAStrongerOneCutsIn) {
  using M = SoundDirector::Moment;
  SoundDirector::Stinger(M::LastLever);
  SoundDirector::Stinger(M::ChaseStart);  // the chase the last lever forces
  Listen(0.5f);
  SoundDirector::Stinger(M::Glitch);
  SoundDirector::Stinger(M::Death);
  Listen(2);
  SoundDirector::Stinger(M::Glitch);  // long after: heard again
  std::vector<std::string> heard;
  for (auto& e : EventsOf("stinger")) heard.push_back(e["moment"]);
  // The chase start and the first glitch are dropped because a stronger stinger is recent. Death
  // outranks it and cuts in, and the last glitch comes 2 s later.
  EXPECT_EQ(heard, (std::vector<std::string>{"lastLever", "death", "glitch"}));
}

TEST_F(SoundDirectorTest, AChaseKeepsTheAmbienceBackAndNothingHappensWithoutADirector) {
  const float calm = Bed(Listen(1), 0, 1);
  std::vector<float> chase;
  for (int i = 0; i < 120; ++i) {
    // Danger is reported again for every frame of the two seconds, as a running chase would do.
    SoundDirector::ReportDanger(1);
    const auto f = Listen(1.f / 60);
    chase.insert(chase.end(), f.begin(), f.end());
  }
  // Only the second half is measured, since the ducking needs time to build up. 6 dB down is about
  // half the amplitude.
  EXPECT_NEAR(Bed(chase, 1.f, 2.f), calm - 6.f, 1.f);
  EXPECT_GT(director->danger(), 0.6f);
  Destroy(director->gameObject());
  Listen(0.1f);
  SoundDirector::Stinger(SoundDirector::Moment::Death);
  SoundDirector::ReportDanger(1);
  EXPECT_NEAR(Bed(Listen(1), 0, 1), calm, 0.5f) << "the ducking went with the director";
}

}  // namespace
}  // namespace ns::test
