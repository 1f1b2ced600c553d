/*
 * Converts float samples to 16-bit PCM, clamped to -1..1 first, with NaN stored as silence because
 * clamp would pass it through.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"

namespace ns {

void AudioClip::SetSamples(std::span<const float> samples) {
  pcm_.resize(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const float s = std::isnan(samples[i]) ? 0.f : std::clamp(samples[i], -1.f, 1.f);
    pcm_[i] = static_cast<int16_t>(std::lrint(s * kFullScale));
  }
  pcm_.shrink_to_fit();
}

}  // namespace ns
