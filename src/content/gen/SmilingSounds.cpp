#include <algorithm>
#include <cmath>
#include <memory>

#include "content/gen/ProceduralSounds.h"
#include "content/gen/SmilingAssets.h"
#include "content/gen/SynthKit.h"

namespace ns::content {
namespace {

using synth::BandPass;
using synth::kRate;
using synth::kTau;
using synth::LowPass;
using synth::NewClip;
using synth::Normalised;
using Rng = synth::SaltedNoise<977u>;

// A frequency near hz that fits a whole number of periods into the loop.
float Fit(float hz, float loop) { return std::round(hz * loop) / loop; }

// Bare feet slapping the damp carpet, `perSecond` times a second.
void Footfalls(synth::Take& c, float perSecond, float amp, Rng& rng) {
  LowPass lp(900.f);
  const float period = 1.f / perSecond;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = float(i) / kRate;
    const float local = std::fmod(t, period);
    const float thump = std::sin(kTau * 68.f * local) * std::exp(-local / 0.05f);
    const float slap = lp(rng.Next()) * std::exp(-local / 0.02f);
    c.samples[i] += amp * (thump + 1.6f * slap);
  }
}

// A giggle: short breathy "hee" syllables, each a voiced buzz through two formants with a
// pitch that wobbles; `syllables` of them every `every` seconds, the first at `at`.
void Giggle(synth::Take& c, float at, float every, int syllables, float gap, float pitch,
            float glide, float amp, Rng& rng) {
  BandPass f1(520.f, 4.f), f2(2600.f, 6.f), breath(3200.f, 1.5f);
  float phase = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = float(i) / kRate;
    const float inCycle = std::fmod(t - at + every * 8.f, every);
    const int syl = int(inCycle / gap);
    const float s = inCycle - float(syl) * gap;
    float env = 0;
    if (syl < syllables) {
      const float len = gap * 0.7f;
      env = s < len ? std::sin(Mathf::PI * s / len) : 0.f;
      env *= 1.f - 0.15f * float(syl);
    }
    const float hz = pitch * (1.f + glide * float(syl) / float(std::max(1, syllables - 1))) *
                     (1.f + 0.03f * std::sin(kTau * 7.f * t));
    phase += kTau * hz / kRate;
    if (phase > kTau) phase -= kTau;
    // A pulse train is rich in harmonics for the formants to shape.
    const float buzz = std::pow(0.5f + 0.5f * std::sin(phase), 8.f) - 0.2f;
    const float voiced = f1(buzz) * 1.2f + f2(buzz) * 2.f;
    c.samples[i] += amp * env * (voiced + 0.6f * breath(rng.Next()));
  }
}

}  // namespace

AudioClipPtr SmilingAssets::ChaseSound() {
  // Six strides of 0.42 s: the loop repeats in step with the run.
  const float loop = 2.52f;
  auto c = NewClip("smiling_chase", loop);
  Rng rng(19);
  Footfalls(c, 2.f / 0.42f, 0.5f, rng);
  Giggle(c, 0.1f, loop / 2.f, 4, 0.13f, 420.f, 0.25f, 0.55f, rng);
  const float d1 = Fit(92.f, loop), d2 = Fit(97.f, loop);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = float(i) / kRate;
    c.samples[i] += 0.12f * (std::sin(kTau * d1 * t) + std::sin(kTau * d2 * t));
  }
  return Normalised(c, 0.85f);
}

AudioClipPtr SmilingAssets::NearbySound() {
  // Six strides of 0.32 s; the laugh never stops for breath.
  const float loop = 1.92f;
  auto c = NewClip("smiling_nearby", loop);
  Rng rng(23);
  Footfalls(c, 2.f / 0.32f, 0.6f, rng);
  Giggle(c, 0.f, loop / 2.f, 6, 0.15f, 640.f, 0.45f, 0.8f, rng);
  // Teeth clattering together at random moments.
  BandPass click(4200.f, 8.f);
  float until = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = float(i) / kRate;
    if (t > until && rng.Unit() < 0.0009f) until = t + 0.006f;
    c.samples[i] += (t < until ? 1.4f : 0.f) * click(rng.Next());
  }
  const float d1 = Fit(110.f, loop), d2 = Fit(116.f, loop);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = float(i) / kRate;
    c.samples[i] += 0.14f * (std::sin(kTau * d1 * t) + std::sin(kTau * d2 * t));
  }
  return Normalised(c, 0.9f);
}

}  // namespace ns::content
