#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "backend/desktop/OpenALMixer.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// The mixer on a real device when OpenAL has one (./test picks OpenAL's null output), and
// silent otherwise; either way the game's view of what plays must hold.
class OpenALMixerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto m = std::make_unique<OpenALMixer>();
    m->Open();
    mixer = m.get();
    AudioMixer::SetCurrent(std::move(m));
    clip = Clip(0.25f);
    auto* go = GameObject::Create("Speaker");
    go->transform().SetPosition({3, 0, 4});
    src = go->AddComponent<AudioSource>();
    src->clip = clip;
    src->spatialBlend = 1;
    RunFrames(1);
  }
  void TearDown() override {
    EngineTest::TearDown();
    AudioMixer::SetCurrent(nullptr);
  }
  static AudioClipPtr Clip(float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = "beep";
    c->sampleRate = 8000;
    c->SetSamples(std::vector<float>(size_t(seconds * 8000), 0.25f));
    return c;
  }
  // Real time has to pass for a device to play; the frames say 1/60 s each.
  void Wait(float seconds) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) RunFrames(1);
  }

  OpenALMixer* mixer = nullptr;
  AudioSource* src = nullptr;
  AudioClipPtr clip;
};

TEST_F(OpenALMixerTest, PlayStopPauseAndEndAsTheGameExpects) {
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  src->Stop();
  EXPECT_FALSE(src->isPlaying());

  src->Play();
  Wait(0.6f);  // the clip is a quarter of a second
  EXPECT_FALSE(src->isPlaying());
  src->loop = true;
  src->Play();
  Wait(0.4f);
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(OpenALMixerTest, OneShotsShareAPoolAndDieWithTheirSource) {
  if (mixer->silent()) GTEST_SKIP() << "no sound device: voices are not used";
  for (int i = 0; i < OpenALMixer::kMaxVoices + 10; ++i) src->PlayOneShot(clip, 0.5f);
  EXPECT_EQ(mixer->busyVoices(), OpenALMixer::kMaxVoices);
  EXPECT_FALSE(src->isPlaying()) << "one-shots are not the source's own clip";
  Destroy(src->gameObject());
  RunFrames(1);
  EXPECT_EQ(mixer->busyVoices(), 0);
}

TEST_F(OpenALMixerTest, ResetSilencesEverything) {
  src->loop = true;
  src->Play();
  src->PlayOneShot(clip);
  Engine::Reset();
  EXPECT_EQ(mixer->busyVoices(), 0);
}

}  // namespace
}  // namespace ns::test
