#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/gen/ProceduralSounds.h"
#include "engine/audio/Audio.h"

// The building blocks the sound recipes are written with: a seeded noise source, one- and
// two-pole filters, and fresh and normalised clips at the game's sample rate.
namespace ns::content::synth {

inline constexpr float kTau = 6.28318530718f;
inline constexpr float kRate = float(ProceduralSounds::kRate);

// Xorshift white noise. Salt keeps the families' streams apart for the same seed, so that
// sounds made from seed 1 in two files do not share their grain.
template <uint32_t Salt>
struct SaltedNoise {
  uint32_t s;
  explicit SaltedNoise(uint32_t seed) : s(seed * 2654435761u + Salt) {}
  float Next() {  // -1..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s & 0xffffff) / float(0x7fffff) - 1.f;
  }
  float Unit() { return 0.5f + 0.5f * Next(); }  // 0..1
};

// One-pole low pass.
struct LowPass {
  float a, y = 0;
  explicit LowPass(float hz) : a(1.f - std::exp(-kTau * hz / kRate)) {}
  float operator()(float x) { return y += a * (x - y); }
};

struct HighPass {
  LowPass lp;
  explicit HighPass(float hz) : lp(hz) {}
  float operator()(float x) { return x - lp(x); }
};

// Two-pole band pass with a constant peak gain, for noise coloured like fabric, breath or air.
struct BandPass {
  float b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  BandPass(float hz, float q) {
    const float w = kTau * hz / kRate, alpha = std::sin(w) / (2.f * q), a0 = 1.f + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.f * std::cos(w) / a0;
    a2 = (1.f - alpha) / a0;
  }
  float operator()(float x) {
    const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// A mono clip being mixed, in float; Bake hands it over once as the clip that is kept.
struct Take {
  std::string name;
  std::vector<float> samples;
  AudioClipPtr Bake() {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = ProceduralSounds::kRate;
    c->channels = 1;
    c->SetSamples(samples);
    std::vector<float>().swap(samples);
    return c;
  }
};

// A silent take of the given length.
inline Take NewClip(const std::string& name, float seconds) {
  return {name, std::vector<float>(size_t(seconds * kRate), 0.f)};
}

// Scaled so that its loudest sample reaches `peak`; silence stays silence.
inline AudioClipPtr Normalised(Take& c, float peak) {
  float m = 0;
  for (float s : c.samples) m = std::max(m, std::fabs(s));
  if (m > 0)
    for (float& s : c.samples) s *= peak / m;
  return c.Bake();
}

}  // namespace ns::content::synth
