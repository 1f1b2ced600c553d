/*
 * Plays synthetic tones and noise through the mixer, captures the mix with Listen and judges it by
 * its level in decibels, its treble and its peaks. Listen both moves time on and returns what was
 * heard, so calls whose result is dropped are there to let a fade, a gain or a reverb settle
 * before the next measurement. The tests compare two captures where they can, and use fixed limits
 * for silence and loudness. Time scale, pause, gain and room weights are global state that a test
 * changes as it runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "support/LoopbackMix.h"

namespace ns::test {
namespace {

class LoopbackMixerTest : public LoopbackTest {};

// The same noise at the same distance: in the open, behind a wall, and behind a door leaf
// that carries the source itself (its own body must not muffle it).
TEST_F(LoopbackMixerTest, AWallBetweenMakesASourceQuieterAndDarker) {
  const Vector3 at{0, 0, 6};
  AudioSource* s = Speaker("Machine", at, Noise("noise", 2));
  s->maxDistance = 30;
  s->Play();
  Listen(0.5f);
  const auto open = Listen(1);

  Wall({0, 0, 3}, {6, 3, 0.2f});
  Listen(0.6f);  // the fade settles in a few checks
  const auto walled = Listen(1);
  const float drop = RmsDb(open) - RmsDb(walled);
  // The overall drop is taken off the treble drop, so a plain volume cut gives 0. If the level
  // falls 10 dB and the treble 18 dB, the result is 8 and passes.
  const float darker = (TrebleDb(open) - TrebleDb(walled)) - drop;
  EXPECT_GE(drop, 6.f) << "open " << RmsDb(open) << " dB, walled " << RmsDb(walled) << " dB";
  EXPECT_GE(darker, 6.f) << "the treble falls further than the level";
  EXPECT_NEAR(s->occlusion(), 1.f, 0.02f);

  // The collider joins the source's own object and the wall goes, so the source's body is the only
  // new thing that could muffle it. The level must return to that of the open run.
  auto* own = s->gameObject()->AddComponent<BoxCollider>();
  own->size = {1, 2, 0.1f};
  Destroy(GameObject::Find("Wall"));
  Listen(0.6f);
  EXPECT_NEAR(RmsDb(Listen(1)), RmsDb(open), 0.5f) << "a source is not hidden by its own body";
}

TEST_F(LoopbackMixerTest, OcclusionFadesWhenTheWallGoesAndStartsMuffledBehindOne) {
  Wall({0, 0, 3}, {6, 3, 0.2f});
  AudioSource* s = Speaker("Thud", {0, 0, 6}, Noise("noise", 2));
  s->loop = false;
  s->PlayOneShot(s->clip);
  // No Listen comes between the start and this check: occlusion has to be right at once, not fade
  // in from clear.
  EXPECT_FLOAT_EQ(s->occlusion(), 1.f) << "a sound that starts behind a wall starts muffled";
  Destroy(GameObject::Find("Wall"));
  Listen(0.1f);
  EXPECT_GT(s->occlusion(), 0.2f) << "no jump the moment the wall goes";
  Listen(0.8f);
  EXPECT_LT(s->occlusion(), 0.05f);
}

TEST_F(LoopbackMixerTest, PauseAndAdsHoldEverySoundButTheInterfaceAndResumeWhereItWas) {
  struct Case {
    const char* what;
    std::function<void(bool)> hold;
  };
  const Case cases[] = {
      {"game paused", [](bool on) { Time::timeScale = on ? 0.f : 1.f; }},
      {"ad showing", [](bool on) { AudioListener::pause = on; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource* s = Speaker("Voice", {0, 0, 2}, Tone("tone", 1, 440));
    s->loop = false;
    s->Play();
    Listen(0.5f);
    c.hold(true);
    // Listening for a full second while held outlasts the 0.5 s left of the clip, so a source that
    // ran on silently would have ended by the next check.
    const auto held = Listen(1);
    EXPECT_LT(RmsDb(held, 0.05f, 1), -120.f) << "silence while held";
    EXPECT_TRUE(s->isPlaying()) << "held, not ended";
    auto* click = GameObject::Create("Click")->AddComponent<AudioSource>();
    click->group = AudioGroup::Interface;
    click->PlayOneShot(Tone("click", 0.2f, 1000));
    EXPECT_GT(RmsDb(Listen(0.2f)), -40.f) << "interface sounds go on";
    s->PlayOneShot(Tone("late", 0.3f, 300));  // started while held: waits
    EXPECT_LT(RmsDb(Listen(0.3f), 0.05f, 0.3f), -120.f);

    c.hold(false);
    const auto after = Listen(0.7f);
    // Half of the one-second tone is still to come. It must be heard up to 0.45 s and be gone by
    // 0.6 s; a clip restarted from the beginning would still sound there.
    EXPECT_GT(RmsDb(after, 0, 0.45f), -40.f) << "the rest of the clip plays";
    EXPECT_LT(RmsDb(after, 0.6f, 0.7f), -100.f) << "and only the rest";
    Destroy(s->gameObject());
    Destroy(click->gameObject());
    Listen(0.1f);
  }
}

TEST_F(LoopbackMixerTest, MasterGainAndMuteScaleTheWholeMix) {
  AudioSource* s = Speaker("Hum", {0, 0, 1}, Tone("hum", 1, 120));
  s->Play();
  Listen(0.2f);
  const float full = RmsDb(Listen(0.5f));
  AudioMix::masterGain = 0.5f;
  Listen(0.1f);
  // Half the amplitude is 20 * log10(0.5), about -6.02 dB.
  EXPECT_NEAR(RmsDb(Listen(0.5f)), full - 6.02f, 0.3f);
  AudioListener::volume = 0;
  Listen(0.1f);
  EXPECT_LT(RmsDb(Listen(0.5f)), -120.f);
}

// Two dozen full-scale tones at arm's length sum far past full scale; the master bus must
// bring them down rather than clip them: nothing beyond full scale, and only the onsets touch it.
TEST_F(LoopbackMixerTest, TheLimiterTamesAPileOfLoudSoundsInsteadOfClippingThem) {
  // The tones run from 60 to 221 Hz in steps of 7, so their peaks drift in and out of line instead
  // of adding up the same way throughout.
  for (int i = 0; i < 24; ++i)
    Speaker("Loud_" + std::to_string(i), {0, 0, 0.5f}, Tone("t", 1, 60.f + 7.f * float(i), 1))
        ->Play();
  const auto mix = Listen(1);
  size_t hot = 0;
  for (float x : mix) hot += std::fabs(x) >= 0.99f ? 1 : 0;
  EXPECT_GT(RmsDb(mix), -14.f) << "it is loud";
  EXPECT_LT(PeakAbs(mix), 1.012f) << "at most a tenth of a dB over, at the onsets";
  EXPECT_LT(double(hot) / double(mix.size()), 0.01) << "a clipped mix would sit at the rails";
}

TEST_F(LoopbackMixerTest, TheRoomAddsATailThatFollowsItsWeight) {
  if (!mixer->hasEfx()) GTEST_SKIP() << "no EFX: a dry mix";
  // The burst lasts 0.1 s, so the window from 0.3 to 0.8 s holds only the reverb. The three
  // seconds after it let that tail die away before the next room is measured.
  auto tail = [&](std::array<float, AudioMix::kRooms> room) {
    AudioMix::SetRoom(room);
    Listen(4);  // the reverb levels settle
    AudioSource* s = Speaker("Step", {0, 0, 2}, Noise("burst", 0.1f));
    s->loop = false;
    s->Play();
    const auto mix = Listen(1);
    Destroy(s->gameObject());
    Listen(3);
    return RmsDb(mix, 0.3f, 0.8f);
  };
  const float dry = tail({0, 0, 0});
  const float hall = tail({0, 1, 0});
  const float corridor = tail({1, 0, 0});
  EXPECT_LT(dry, -120.f);
  EXPECT_GT(hall, -60.f);
  EXPECT_GT(hall, corridor) << "a hall rings longer than a corridor";
}

}  // namespace
}  // namespace ns::test
