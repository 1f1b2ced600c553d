/*
 * Feeds float samples into AudioClip and reads them back as 16-bit values and as floats. The first
 * test fixes the exact integer for chosen inputs; the second bounds the round-trip error over a
 * stereo wave and then loads the same clip again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/Audio.h"

namespace ns {
namespace {

TEST(AudioClipTest, SamplesAreRoundedToSixteenBitsAndClipped) {
  // The scale is symmetric: -1 becomes -32767, so -32768 is not produced even by -7 or minus
  // infinity.
  constexpr float kStep = 1.f / 32767.f;
  const struct {
    float in;
    int16_t out;
  } cases[] = {
      {0.f, 0},
      {0.6f * kStep, 1},  // nearest, not towards zero
      {-0.6f * kStep, -1},
      {0.4f * kStep, 0},
      {100.4f * kStep, 100},
      {-100.6f * kStep, -101},
      {1.f, 32767},
      {-1.f, -32767},
      {1.5f, 32767},
      {-7.f, -32767},
      {std::numeric_limits<float>::infinity(), 32767},
      {-std::numeric_limits<float>::infinity(), -32767},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  std::vector<float> in;
  for (const auto& c : cases) in.push_back(c.in);
  AudioClip clip;
  clip.SetSamples(in);
  ASSERT_EQ(clip.sampleCount(), in.size());
  for (size_t i = 0; i < in.size(); ++i)
    EXPECT_EQ(clip.pcm()[i], cases[i].out) << "sample " << i << " = " << in[i];
}

TEST(AudioClipTest, ReadsBackWithinHalfAStepAndKeepsItsLength) {
  std::vector<float> wave(44100 * 2);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = 0.9f * std::sin(0.013f * float(i));
  AudioClip clip;
  clip.channels = 2;
  clip.SetSamples(wave);
  // Length counts frames, not values: 88200 values / 2 channels at the default rate of 44100 make
  // 1 s.
  EXPECT_FLOAT_EQ(clip.length(), 1.f);
  float worst = 0;
  for (size_t i = 0; i < wave.size(); ++i)
    worst = std::max(worst, std::fabs(clip.Sample(i) - wave[i]));
  EXPECT_LE(worst, 0.5f / 32767.f + 1e-7f);
  // A second, shorter take replaces the first.
  clip.SetSamples(std::vector<float>(10, 0.5f));
  EXPECT_EQ(clip.sampleCount(), 10u);
  // 0.5 * 32767 is 16383.5, halfway between two steps, so a whole step is allowed.
  EXPECT_NEAR(clip.Sample(9), 0.5f, 1.f / 32767.f);
}

}  // namespace
}  // namespace ns
