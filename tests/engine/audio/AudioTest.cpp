/*
 * Drives AudioSource components through simulated time and checks the results in the log of a
 * RecordingMixer. Each test creates a source, gives it a silent clip of known length, runs frames
 * or seconds, then reads both the source's playing state and the entries the mixer recorded. The
 * mixer is shared through AudioMixer::Current, so log order across several sources can be checked
 * too.
 */
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// At 1000 samples a second the length is easy to read: 0.25 s is 250 zero samples. Only duration
// matters here, so the content is silence.
AudioClipPtr MakeClip(const std::string& name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 1000;
  c->SetSamples(std::vector<float>(size_t(seconds * 1000), 0.f));
  return c;
}

class AudioTest : public EngineTest {
 protected:
  // The cast is unchecked, so the current mixer must be a RecordingMixer whenever a test calls
  // this.
  RecordingMixer& mixer() { return static_cast<RecordingMixer&>(AudioMixer::Current()); }
  AudioSource* Source(const std::string& name) {
    return GameObject::Create(name)->AddComponent<AudioSource>();
  }
};

TEST_F(AudioTest, OneShotAndLoopingSoundsAreRecordedWithTheirSource) {
  AudioSource* sfx = Source("GameManager");
  AudioSource* amb = Source("Ambience");
  amb->clip = MakeClip("ambience", 0.5f);
  amb->loop = true;
  amb->Play();
  sfx->PlayOneShot(MakeClip("lever", 0.25f), 0.5f);

  ASSERT_EQ(mixer().log.size(), 2u);
  EXPECT_EQ(mixer().log[0].kind, RecordingMixer::Entry::Play);
  EXPECT_EQ(mixer().log[0].source, "Ambience");
  EXPECT_TRUE(mixer().log[0].loop);
  EXPECT_EQ(mixer().log[1].kind, RecordingMixer::Entry::OneShot);
  EXPECT_EQ(mixer().log[1].clip, "lever");
  EXPECT_FLOAT_EQ(mixer().log[1].volume, 0.5f);
  EXPECT_TRUE(mixer().Heard("lever", "GameManager"));
  EXPECT_FALSE(mixer().Heard("lever", "Ambience"));

  // One second outlasts the 0.25 s one-shot and takes the 0.5 s loop past its end, so the two must
  // now differ.
  RunSeconds(1.f);
  EXPECT_TRUE(amb->isPlaying()) << "a looping clip keeps going";
  EXPECT_FALSE(sfx->isPlaying()) << "a one-shot ends after its length";
  EXPECT_EQ(mixer().Count(RecordingMixer::Entry::End, "lever"), 1);

  amb->Stop();
  EXPECT_FALSE(amb->isPlaying());
  EXPECT_EQ(mixer().log.back().kind, RecordingMixer::Entry::Stop);
  EXPECT_EQ(mixer().log.back().clip, "ambience");
  amb->Stop();  // nothing left to stop: nothing logged
  EXPECT_EQ(mixer().Count(RecordingMixer::Entry::Stop, "ambience"), 1);
  // Wrapping round is not a new play: the loop has passed its end but still counts once.
  EXPECT_EQ(mixer().CountPlays("ambience"), 1);
}

TEST_F(AudioTest, TheRecordOfAnHoursLongRunStaysSmall) {
  AudioSource* steps = Source("Player");
  auto clip = MakeClip("step", 0.01f);
  // Each pass logs a start and an end, so the loop overshoots the limit many times over and old
  // entries have to be dropped.
  for (int i = 0; i < 5 * int(RecordingMixer::kMaxLogEntries); ++i) {
    steps->PlayOneShot(clip);
    RunFrames(1);
  }
  EXPECT_LE(mixer().log.size(), RecordingMixer::kMaxLogEntries);
  EXPECT_EQ(mixer().log.back().kind, RecordingMixer::Entry::End);  // the newest stay
  EXPECT_NEAR(mixer().log.back().time, Time::realtimeSinceStartup, 0.02);
}

TEST_F(AudioTest, PlayWithoutAClipOrOnAHiddenObjectDoesNothing) {
  AudioSource* s = Source("Door");
  s->Play();
  s->PlayOneShot(nullptr);
  EXPECT_TRUE(mixer().log.empty());
  EXPECT_FALSE(s->isPlaying());
  s->clip = MakeClip("door", 1.f);
  s->gameObject()->SetActive(false);
  s->Play();
  EXPECT_TRUE(mixer().log.empty());
}

TEST_F(AudioTest, PlayRestartsPauseHoldsAndHidingStops) {
  AudioSource* s = Source("Radio");
  s->clip = MakeClip("music", 1.f);
  s->Play();
  RunSeconds(0.6f);
  // Without the restart the clip would be at 1.2 s after the next run and already over; with it,
  // it is at 0.6 s.
  s->Play();  // from the start again
  RunSeconds(0.6f);
  EXPECT_TRUE(s->isPlaying());
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  RunSeconds(2.f);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying()) << "paused time does not count";
  // 0.6 s before the pause plus 0.5 s now is 1.1 s, past the 1 s length. Had the 2 s pause
  // counted, the clip would have ended earlier.
  RunSeconds(0.5f);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  s->gameObject()->SetActive(false);
  EXPECT_EQ(mixer().log.back().kind, RecordingMixer::Entry::Stop);
}

TEST_F(AudioTest, PlayOnAwakeStartsOnceWiredAndPitchChangesTheLength) {
  auto* go = GameObject::Create("Heartbeat");
  auto* s = go->AddComponent<AudioSource>();
  s->playOnAwake = true;
  s->clip = MakeClip("beat", 1.f);  // wired after the component was added
  s->pitch = 2;
  // Adding the component must not start the sound, or the clip assigned afterwards would be
  // missed; the first frame starts it.
  EXPECT_TRUE(mixer().log.empty());
  RunFrames(1);
  EXPECT_EQ(mixer().CountPlays("beat"), 1);
  // At pitch 2 the 1 s clip lasts 0.5 s, so 0.6 s is enough to end it.
  RunSeconds(0.6f);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, DestroyedSourcesLeaveNoVoicesBehind) {
  AudioSource* s = Source("Smiler");
  s->clip = MakeClip("scream", 10.f);
  // Looping keeps the voice from ending by itself, so only the destruction can bring the count to
  // zero.
  s->loop = true;
  s->Play();
  EXPECT_EQ(mixer().ActiveVoices(), 1);
  Destroy(s->gameObject());
  RunFrames(2);
  EXPECT_EQ(mixer().ActiveVoices(), 0);
}

}  // namespace
}  // namespace ns::test
