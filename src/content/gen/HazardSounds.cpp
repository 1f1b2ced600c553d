#include <algorithm>
#include <cmath>
#include <memory>

#include "content/gen/HazardAssets.h"
#include "content/gen/ProceduralSounds.h"
#include "content/gen/SynthKit.h"

namespace ns::content {
namespace {

using synth::BandPass;
using synth::HighPass;
using synth::kRate;
using synth::kTau;
using synth::LowPass;
using synth::NewClip;
using synth::Normalised;
using Rng = synth::SaltedNoise<12345u>;

// A loop that does not click: the sound runs on for `fade` seconds past its end, and that tail
// is crossfaded into its start.
AudioClipPtr Looped(synth::Take& c, float fade, float peak) {
  const size_t n = size_t(fade * kRate);
  if (c.samples.size() > 2 * n) {
    const size_t len = c.samples.size() - n;
    for (size_t i = 0; i < n; ++i) {
      const float t = float(i) / float(n);
      c.samples[i] = c.samples[i] * t + c.samples[len + i] * (1.f - t);
    }
    c.samples.resize(len);
  }
  return Normalised(c, peak);
}

}  // namespace

AudioClipPtr HazardAssets::HissSound() {
  auto c = NewClip("pipe_hiss", 2.4f + 0.3f);
  Rng rng(41);
  HighPass hp(1400.f);
  BandPass body(3800.f, 0.9f), whistle(6200.f, 9.f);
  LowPass flutterLp(6.f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float n = rng.Next();
    const float flutter = 0.85f + 0.3f * flutterLp(rng.Next() * 4.f);
    const float s = hp(n) * 0.55f + body(n) * 0.8f + whistle(n) * 0.18f;
    c.samples[i] = s * flutter;
  }
  return Looped(c, 0.3f, 0.5f);
}

AudioClipPtr HazardAssets::BurstSound() {
  auto c = NewClip("pipe_burst", 1.8f);
  Rng rng(42);
  HighPass hp(900.f);
  BandPass rush(2600.f, 0.7f);
  LowPass thud(180.f);
  // The clank: inharmonic partials of a struck pipe.
  const float partials[] = {173.f, 412.f, 967.f, 1530.f};
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = float(i) / kRate;
    float clank = 0;
    for (int k = 0; k < 4; ++k)
      clank +=
          std::sin(kTau * partials[k] * t) * std::exp(-t * (5.f + 4.f * float(k))) / float(k + 1);
    const float n = rng.Next();
    const float attack = std::min(1.f, t / 0.012f);
    const float gas = (hp(n) * 0.6f + rush(n)) * attack * (0.35f + 0.65f * std::exp(-t / 0.45f));
    const float bang = thud(n) * 6.f * std::exp(-t / 0.04f);
    c.samples[i] = clank * 0.7f + gas * 1.1f + bang;
  }
  // Fade the tail out so it hands over to the hiss.
  const size_t tail = size_t(0.4f * kRate);
  for (size_t i = 0; i < tail; ++i) c.samples[c.samples.size() - 1 - i] *= float(i) / float(tail);
  return Normalised(c, 0.85f);
}

AudioClipPtr HazardAssets::CoughSound() {
  auto c = NewClip("cough", 1.5f);
  Rng rng(43);
  BandPass f1(520.f, 2.2f), f2(1350.f, 3.f), f3(2600.f, 4.f);
  LowPass rasp(2400.f);
  // Three coughs, each weaker and rougher than the one before.
  const float starts[] = {0.f, 0.42f, 0.78f};
  const float gains[] = {1.f, 0.8f, 0.6f};
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = float(i) / kRate;
    float env = 0, pitch = 0;
    for (int k = 0; k < 3; ++k) {
      const float lt = t - starts[k];
      if (lt < 0 || lt > 0.38f) continue;
      env += gains[k] * std::min(1.f, lt / 0.008f) * std::exp(-lt / 0.09f);
      pitch = 140.f - 60.f * lt;
    }
    const float n = rasp(rng.Next());
    const float voice = pitch > 0 ? std::sin(kTau * pitch * t) * 0.25f : 0.f;
    const float src = n + voice;
    c.samples[i] = (f1(src) * 1.0f + f2(src) * 0.7f + f3(src) * 0.3f) * env;
  }
  return Normalised(c, 0.8f);
}

AudioClipPtr HazardAssets::NullZoneSound() {
  auto c = NewClip("null_zone", 2.8f);
  Rng rng(44);
  BandPass whisper(1900.f, 2.5f);
  LowPass drop(30.f);
  float phase1 = 0, phase2 = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = float(i) / kRate;
    // A tape dragging: two low tones whose pitch sags and wobbles apart.
    const float wow = 1.f - 0.18f * t / 2.8f + 0.04f * std::sin(kTau * 0.9f * t);
    phase1 += kTau * 62.f * wow / kRate;
    phase2 += kTau * 93.5f * wow * (1.f + 0.01f * std::sin(kTau * 3.1f * t)) / kRate;
    const float tone = std::sin(phase1) * 0.6f + std::sin(phase2) * 0.35f;
    // The signal keeps dropping out.
    const float gate = drop(rng.Unit() > 0.985f ? 0.f : 1.f);
    // A breathy whisper that swells in the middle, as if from behind the picture.
    const float swell = std::sin(Mathf::PI * std::clamp(t / 2.8f, 0.f, 1.f));
    const float w = whisper(rng.Next()) * swell * swell * (0.6f + 0.4f * std::sin(kTau * 5.3f * t));
    const float env = std::min(1.f, t / 0.05f) * std::min(1.f, (2.8f - t) / 0.4f);
    c.samples[i] = (tone * gate + w * 1.6f) * env;
  }
  return Normalised(c, 0.7f);
}

AudioClipPtr HazardAssets::PortalHumSound() {
  auto c = NewClip("portal_hum", 2.f + 0.25f);
  Rng rng(45);
  HighPass hp(2500.f);
  LowPass buzzLp(900.f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = float(i) / kRate;
    // A mains buzz, a little rough, under crackles of static that come and go.
    float buzz = 0;
    for (int k = 1; k <= 5; ++k) buzz += std::sin(kTau * 50.f * float(k) * t) / float(k);
    buzz = buzzLp(buzz);
    const float crackle = rng.Unit() > 0.997f ? rng.Next() * 3.f : 0.f;
    const float hissy = hp(rng.Next()) * (0.25f + 0.2f * std::sin(kTau * 0.5f * t));
    c.samples[i] = buzz * 0.35f + hissy + crackle;
  }
  return Looped(c, 0.25f, 0.45f);
}

}  // namespace ns::content
