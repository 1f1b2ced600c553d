#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "content/gen/ProceduralSounds.h"
#include "content/gen/StatueModel.h"
#include "content/gen/SynthKit.h"

namespace ns::content {
namespace {

using synth::kRate;
using synth::NewClip;
constexpr float kTwoPi = 6.28318530718f;

void Normalise(synth::Take& clip, float peak) {
  float top = 0;
  for (float s : clip.samples) top = std::max(top, std::fabs(s));
  if (top <= 0) return;
  for (float& s : clip.samples) s *= peak / top;
}

// Stone grit: sparse clicks, each a short decaying ring, scattered over [from, to) at the given
// rate per second, louder where level(t) is high.
template <class Level>
void Grit(synth::Take& clip, std::mt19937& rng, float from, float to, float perSecond, float lowHz,
          float highHz, Level level) {
  std::uniform_real_distribution<float> u(0.f, 1.f);
  const int count = int((to - from) * perSecond);
  for (int k = 0; k < count; ++k) {
    const float at = from + (to - from) * u(rng);
    const float hz = lowHz + (highHz - lowHz) * u(rng);
    const float amp = level(at) * (0.3f + 0.7f * u(rng));
    const size_t i0 = size_t(at * kRate);
    for (size_t i = i0; i < std::min(clip.samples.size(), i0 + size_t(0.012f * kRate)); ++i) {
      const float t = float(i - i0) / kRate;
      clip.samples[i] += amp * std::exp(-t * 600.f) * std::sin(kTwoPi * hz * t);
    }
  }
}

// Low rumble of something heavy pushed along: red noise, shaped by level(t).
template <class Level>
void Drag(synth::Take& clip, std::mt19937& rng, float from, float to, float smooth, Level level) {
  std::uniform_real_distribution<float> u(-1.f, 1.f);
  float y = 0, y2 = 0;
  for (size_t i = size_t(from * kRate); i < std::min(clip.samples.size(), size_t(to * kRate));
       ++i) {
    y += smooth * (u(rng) - y);
    y2 += smooth * (y - y2);
    clip.samples[i] += level(float(i) / kRate) * y2 * 6.f;
  }
}

}  // namespace

// Stone dragged over the carpet: a scrape that rises and dies away, gritty on top, with the
// knock of a heavy foot set down at the start.
AudioClipPtr StatueModel::StepSound(int variant) {
  std::mt19937 rng(uint32_t(9100 + variant * 17));
  const float len = 0.42f + 0.04f * float(variant % 3);
  auto clip = NewClip("statue_step_" + std::to_string(variant), len);
  auto swell = [len](float t) {
    const float x = t / len;
    return std::clamp(x * 6.f, 0.f, 1.f) * std::pow(std::max(0.f, 1.f - x), 1.5f);
  };
  Drag(clip, rng, 0, len, 0.05f + 0.01f * float(variant), swell);
  Grit(clip, rng, 0.02f, len * 0.85f, 140, 1400, 3600, [&](float t) { return 0.35f * swell(t); });
  const float knockHz = 70.f + 8.f * float(variant);
  for (size_t i = 0; i < size_t(0.12f * kRate) && i < clip.samples.size(); ++i) {
    const float t = float(i) / kRate;
    clip.samples[i] += 0.9f * std::exp(-t * 38.f) * std::sin(kTwoPi * knockHz * t);
  }
  Normalise(clip, 0.8f);
  return clip.Bake();
}

// The kill: a dry crack, a crunch, and the weight of stone coming down, grinding to a stop.
AudioClipPtr StatueModel::KillSound(int variant) {
  std::mt19937 rng(uint32_t(9300 + variant * 29));
  std::uniform_real_distribution<float> u(-1.f, 1.f);
  const float len = 1.5f;
  auto clip = NewClip("statue_kill_" + std::to_string(variant), len);
  auto& s = clip.samples;
  // Crack: bright noise, differentiated so that only the edge is left.
  float prev = 0;
  for (size_t i = 0; i < size_t(0.03f * kRate); ++i) {
    const float n = u(rng);
    s[i] += 1.2f * (n - prev) * std::exp(-float(i) / kRate * 120.f);
    prev = n;
  }
  // Crunch: a handful of snaps close together.
  Grit(clip, rng, 0.02f, 0.16f + 0.03f * float(variant), 260, 900, 2400,
       [](float t) { return std::exp(-(t - 0.02f) * 14.f); });
  // Impact: a falling low tone under a burst of rumble.
  float phase = 0;
  for (size_t i = size_t(0.03f * kRate); i < s.size(); ++i) {
    const float t = float(i) / kRate - 0.03f;
    const float hz = 38.f + 40.f * std::exp(-t * 9.f);
    phase += kTwoPi * hz / kRate;
    s[i] += 1.1f * std::exp(-t * 4.5f) * std::sin(phase);
  }
  Drag(clip, rng, 0.03f, len, 0.08f,
       [](float t) { return 0.9f * std::exp(-(t - 0.03f) * 3.5f) * std::min(1.f, t * 40.f); });
  Grit(clip, rng, 0.3f, 1.3f, 90, 600, 1800, [](float t) { return 0.25f * std::exp(-t * 2.f); });
  Normalise(clip, 0.95f);
  return clip.Bake();
}

}  // namespace ns::content
