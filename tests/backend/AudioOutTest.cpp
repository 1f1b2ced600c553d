/*
 * Runs the engine headless with a beeping source, records its sound to a temporary file and checks
 * the bytes as a WAV file. Record builds the world, runs the backend, then reads and deletes the
 * file; the tests compare header fields and two recordings. The launch options, engine and current
 * mixer are global, so they are cleared around runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backend/Backend.h"
#include "engine/audio/Audio.h"
#include "engine/platform/LaunchOptions.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}
// Reads four bytes, lowest first, as WAV headers store them: 80 BB 00 00 gives 48000. The string
// must reach at least to at + 3.
uint32_t U32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
         uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

class AudioOutTest : public EngineTest {
 protected:
  void TearDown() override {
    // The options outlive the test; left as they are, a later backend would also be told to
    // record.
    LaunchOptions::Get() = LaunchOptions();
    EngineTest::TearDown();
    AudioMixer::SetCurrent(nullptr);
  }
  // A headless run of 90 frames with a beeping source, written to a file.
  std::string Record(const std::string& name) {
    Engine::Reset();
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    LaunchOptions& o = LaunchOptions::Get();
    o.audioOut = path;
    o.frames = 90;
    auto backend = CreateHeadlessBackend();
    EXPECT_TRUE(backend->Init());
    GameObject::Create("Ear")->AddComponent<AudioListener>();
    auto* s = GameObject::Create("Beep")->AddComponent<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "beep";
    clip->sampleRate = 8000;
    std::vector<float> square;
    // Eight samples up and eight down at 8000 Hz make a 500 Hz square wave, and 4000 of them last
    // half a second, well within the 1.5 s run.
    for (int i = 0; i < 4000; ++i) square.push_back(i % 16 < 8 ? 0.4f : -0.4f);
    clip->SetSamples(square);
    s->clip = clip;
    s->Play();
    EXPECT_EQ(backend->Run(), 0);
    // The backend is destroyed before the file is read, so anything written on closing is
    // included.
    backend.reset();
    Engine::Reset();
    AudioMixer::SetCurrent(nullptr);
    std::string bytes = Slurp(path);
    std::filesystem::remove(path);
    return bytes;
  }
};

TEST_F(AudioOutTest, TheFileHoldsExactlyTheRunsTimeAndTheSameRunWritesTheSameBytes) {
  const std::string a = Record("nosignal_audio_out_a.wav");
  ASSERT_GT(a.size(), 44u);
  EXPECT_EQ(a.substr(0, 4), "RIFF");
  EXPECT_EQ(a.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(a, 24), 48000u) << "sample rate";
  const uint32_t data = U32(a, 40);
  // At 48000 Hz a frame of 1/60 s holds 800 samples per channel, so the data is 288000 bytes.
  EXPECT_EQ(data, 90u * 800u * 2u * 2u) << "90 frames of 1/60 s, stereo, 16 bits";
  EXPECT_EQ(a.size(), 44u + data);
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes.
  EXPECT_EQ(U32(a, 4), 36u + data);
  bool sound = false;
  for (size_t i = 44; i + 1 < a.size() && !sound; i += 2) sound = a[i] != 0 || a[i + 1] != 0;
  EXPECT_TRUE(sound) << "the beep is in it";
  EXPECT_EQ(Record("nosignal_audio_out_b.wav"), a);
}

TEST_F(AudioOutTest, AFileThatCannotBeWrittenStopsTheStart) {
  LaunchOptions::Get().audioOut = "/nonexistent-dir/x.wav";
  EXPECT_FALSE(CreateHeadlessBackend()->Init());
}

}  // namespace
}  // namespace ns::test
