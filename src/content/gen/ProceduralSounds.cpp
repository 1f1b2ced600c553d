#include "content/gen/ProceduralSounds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/gen/SynthKit.h"

namespace ns::content {
namespace {

using synth::BandPass;
using synth::kTau;
using synth::LowPass;
using Noise = synth::SaltedNoise<12345u>;

// Mixed in float, handed to the clip once done.
struct Clip {
  std::shared_ptr<AudioClip> c = std::make_shared<AudioClip>();
  std::vector<float> samples;
  Clip(const char* name, float seconds) {
    c->name = name;
    c->sampleRate = ProceduralSounds::kRate;
    c->channels = 1;
    samples.assign(size_t(seconds * float(ProceduralSounds::kRate)), 0.f);
  }
  size_t n() const { return samples.size(); }
  static float t(size_t i) { return float(i) / float(ProceduralSounds::kRate); }
  float& operator[](size_t i) { return samples[i]; }
  AudioClipPtr Done(float peak = 0.9f) {
    float m = 0;
    for (float s : samples) m = std::max(m, std::fabs(s));
    if (m > 0)
      for (float& s : samples) s *= peak / m;
    c->SetSamples(samples);
    std::vector<float>().swap(samples);
    return c;
  }
};

float Env(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

void Thud(Clip& k, float at, float freq, float decay, float amp, Noise& rng, float noiseMix) {
  LowPass lp(freq * 3.f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i) - at;
    if (t < 0) continue;
    const float e = Env(t, 0.004f, decay);
    if (e < 1e-4f && t > 0.05f) break;
    const float f = freq * (1.f + 0.6f * std::exp(-t * 30.f));
    k[i] += amp * e * ((1.f - noiseMix) * std::sin(kTau * f * t) + noiseMix * lp(rng.Next()));
  }
}

void Ring(Clip& k, float at, float freq, float decay, float amp) {
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i) - at;
    if (t < 0) continue;
    const float e = Env(t, 0.002f, decay);
    k[i] += amp * e *
            (std::sin(kTau * freq * t) + 0.5f * std::sin(kTau * freq * 2.76f * t) +
             0.25f * std::sin(kTau * freq * 5.4f * t));
  }
}

void Creak(Clip& k, float from, float to, float f0, float f1, float amp, Noise& rng) {
  // A stick-slip squeak: a buzzy pulse train whose pitch wanders.
  float phase = 0;
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    if (t < from || t > to) continue;
    const float u = (t - from) / (to - from);
    const float f = f0 + (f1 - f0) * u + 40.f * std::sin(t * 23.f) + 15.f * rng.Next();
    phase += f / float(ProceduralSounds::kRate);
    phase -= std::floor(phase);
    const float e = std::sin(Mathf::PI * u);
    k[i] += amp * e * (phase < 0.15f ? 1.f : -0.15f);
  }
}

// For loops of noise: the last `fade` seconds are blended into the first ones, so the end
// runs on into the start without a seam.
void Seam(Clip& k, float fade) {
  const size_t n = size_t(fade * float(ProceduralSounds::kRate));
  if (n * 2 >= k.n()) return;
  auto& v = k.samples;
  const size_t keep = v.size() - n;
  for (size_t i = 0; i < n; ++i) {
    const float u = float(i) / float(n);
    v[i] = v[i] * std::sqrt(u) + v[keep + i] * std::sqrt(1.f - u);
  }
  v.resize(keep);
}

// A single step on the office carpet: a muffled heel, the fabric's scuff, sometimes the toe.
void CarpetStep(Clip& k, float at, float amp, Noise& rng) {
  const float heel = 58.f + 14.f * (rng.Next() * 0.5f + 0.5f);
  Thud(k, at, heel, 0.035f + 0.015f * (rng.Next() * 0.5f + 0.5f), amp, rng, 0.75f);
  BandPass scuff(1400.f + 700.f * rng.Next(), 0.9f);
  const float len = 0.06f + 0.04f * (rng.Next() * 0.5f + 0.5f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i) - at - 0.01f;
    if (t < 0) continue;
    if (t > len) break;
    k[i] += amp * 0.9f * scuff(rng.Next()) * std::sin(Mathf::PI * t / len);
  }
  if (rng.Next() > -0.2f)
    Thud(k, at + 0.05f + 0.02f * rng.Next(), 120.f, 0.025f, amp * 0.3f, rng, 0.9f);
}

// Soft saturation: a scare has to be loud for its whole first second, not only at its peak.
void Drive(Clip& k, float amount) {
  float m = 0;
  for (float x : k.samples) m = std::max(m, std::fabs(x));
  if (m <= 0) return;
  for (float& x : k.samples) x = std::tanh(amount * x / m);
}

// A low-passed copy of the clip so far, for things heard through walls from far off.
void Distant(Clip& k, float cutoffHz) {
  LowPass a(cutoffHz), b(cutoffHz);
  for (size_t i = 0; i < k.n(); ++i) k[i] = b(a(k[i]));
}

}  // namespace

AudioClipPtr ProceduralSounds::Footstep(int variant) {
  Clip k("footstep", 0.3f);
  Noise rng(uint32_t(100 + variant * 7919));
  CarpetStep(k, 0.f, 1.f, rng);
  k.c->name = "footstep_" + std::to_string(variant);
  return k.Done(0.55f + 0.05f * rng.Next());
}

std::vector<AudioClipPtr> ProceduralSounds::Footsteps(int count) {
  std::vector<AudioClipPtr> v;
  for (int i = 0; i < count; ++i) v.push_back(Footstep(i));
  return v;
}

AudioClipPtr ProceduralSounds::SmilerStep(int variant) {
  // Heavy, and wet: a deep footfall and the slap of something that should not be barefoot.
  Clip k("smiler_step", 0.45f);
  Noise rng(uint32_t(200 + variant * 104729));
  Thud(k, 0.f, 40.f + 6.f * float(variant % 3), 0.11f, 1.f, rng, 0.45f);
  BandPass slap(700.f + 150.f * rng.Next(), 1.6f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i) - 0.012f;
    if (t < 0) continue;
    k[i] += 1.4f * slap(rng.Next()) * Env(t, 0.002f, 0.03f);
  }
  Thud(k, 0.09f, 70.f, 0.05f, 0.35f, rng, 0.7f);  // the weight settling
  k.c->name = "smiler_step_" + std::to_string(variant);
  return k.Done(0.85f);
}

AudioClipPtr ProceduralSounds::Heartbeat() {
  // A frightened heart, about 107 beats a minute, heard from inside the chest: a deep lub, a
  // shorter dub, and the blood rushing between them.
  Clip k("heartbeat", 0.56f);
  Noise rng(3);
  Thud(k, 0.f, 42.f, 0.06f, 1.f, rng, 0.08f);
  Thud(k, 0.17f, 38.f, 0.075f, 0.7f, rng, 0.08f);
  LowPass rush(160.f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    k[i] += 0.12f * rush(rng.Next()) * (0.5f + 0.5f * std::cos(kTau * t / 0.56f));
  }
  return k.Done(0.9f);
}

AudioClipPtr ProceduralSounds::Lever() {
  // A heavy breaker: the ratchet as it is hauled down, a big clunk, the housing ringing, and a
  // relay somewhere in the walls answering.
  Clip k("lever", 1.6f);
  Noise rng(4);
  for (int c = 0; c < 6; ++c) {
    const float at = 0.03f + 0.04f * float(c) + 0.006f * rng.Next();
    Thud(k, at, 900.f + 200.f * rng.Next(), 0.006f, 0.18f, rng, 0.8f);
  }
  Creak(k, 0.f, 0.26f, 260.f, 150.f, 0.12f, rng);
  Thud(k, 0.28f, 55.f, 0.14f, 1.f, rng, 0.35f);
  Thud(k, 0.28f, 150.f, 0.03f, 0.6f, rng, 0.9f);
  Ring(k, 0.28f, 173.f, 0.5f, 0.28f);
  Ring(k, 0.29f, 611.f, 0.22f, 0.1f);
  Thud(k, 0.62f, 90.f, 0.05f, 0.25f, rng, 0.6f);
  return k.Done(0.95f);
}

AudioClipPtr ProceduralSounds::ExitDoor() {
  // The bolt drawn, the heavy leaf dragging open on dry hinges, and it thumping against the stop.
  Clip k("exit_door", 2.2f);
  Noise rng(5);
  Thud(k, 0.f, 180.f, 0.025f, 0.6f, rng, 0.85f);
  Thud(k, 0.07f, 120.f, 0.04f, 0.5f, rng, 0.8f);
  Ring(k, 0.07f, 520.f, 0.15f, 0.12f);
  Creak(k, 0.2f, 1.55f, 240.f, 120.f, 0.45f, rng);
  Creak(k, 0.5f, 1.2f, 410.f, 330.f, 0.12f, rng);
  LowPass drag(500.f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    if (t < 0.2f || t > 1.6f) continue;
    k[i] += 0.15f * drag(rng.Next()) * std::sin(Mathf::PI * (t - 0.2f) / 1.4f);
  }
  Thud(k, 1.6f, 48.f, 0.2f, 1.f, rng, 0.5f);
  Ring(k, 1.6f, 97.f, 0.4f, 0.2f);
  return k.Done(0.92f);
}

AudioClipPtr ProceduralSounds::AmbienceHum() {
  // Two seconds hold whole periods of 60 Hz and its harmonics.
  Clip k("ambience_hum", 2.f);
  Noise rng(6);
  LowPass lp(900.f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    float s = 0.5f * std::sin(kTau * 60.f * t) + 0.3f * std::sin(kTau * 120.f * t) +
              0.12f * std::sin(kTau * 180.f * t) + 0.06f * std::sin(kTau * 240.f * t + 0.3f);
    const float buzz = std::sin(kTau * 120.f * t) > 0.9f ? 0.15f : 0.f;
    k[i] = s * (0.9f + 0.1f * std::sin(kTau * 0.5f * t)) + buzz + 0.04f * lp(rng.Next());
  }
  return k.Done(0.5f);
}

AudioClipPtr ProceduralSounds::SmilerChase() {
  Clip k("smiler_chase", 4.f);
  Noise rng(7);
  LowPass lp(400.f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    // 55, 58.25 and 77.75 Hz beat against each other; the pulse repeats twice a second.
    const float drone = std::sin(kTau * 55.f * t) + 0.8f * std::sin(kTau * 58.25f * t) +
                        0.5f * std::sin(kTau * 77.75f * t);
    const float pulse = std::pow(0.5f + 0.5f * std::cos(kTau * 2.f * t), 6.f);
    const float screech =
        0.15f * std::sin(kTau * (880.f + 30.f * std::sin(kTau * 0.25f * t)) * t) * pulse;
    k[i] = 0.5f * drone * (0.5f + 0.5f * pulse) + screech + 0.2f * lp(rng.Next()) * pulse;
  }
  return k.Done(0.8f);
}

AudioClipPtr ProceduralSounds::SmilerIdle() {
  // Breath through a grin: a long wet inhale, a held moment, and a slow exhale with a growl in
  // it and a click of teeth at the end.
  Clip k("smiler_idle", 3.f);
  Noise rng(8);
  BandPass in(1100.f, 1.2f), in2(2600.f, 2.f), out(700.f, 1.f);
  LowPass lp(250.f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    float v = 0;
    if (t < 1.1f) {
      const float e = std::pow(std::sin(Mathf::PI * t / 1.1f), 1.5f);
      v += e * (0.8f * in(rng.Next()) + 0.4f * in2(rng.Next()));
    }
    if (t > 1.35f && t < 2.8f) {
      const float u = (t - 1.35f) / 1.45f, e = std::sin(Mathf::PI * u) * (1.f - 0.3f * u);
      const float growl = std::sin(kTau * (41.f + 5.f * std::sin(kTau * 2.7f * t)) * t) *
                          (0.5f + 0.5f * std::sin(kTau * 13.f * t));
      v += e * (0.9f * out(rng.Next()) + 0.7f * growl * (0.5f + 4.f * std::fabs(lp(rng.Next()))));
    }
    k[i] = v;
  }
  Thud(k, 2.82f, 1800.f, 0.004f, 0.25f, rng, 0.9f);
  return k.Done(0.8f);
}

AudioClipPtr ProceduralSounds::Jumpscare() {
  // The kill: a blow to the chest under a scream of tearing, detuned voices and static.
  Clip k("jumpscare", 1.8f);
  Noise rng(9);
  Thud(k, 0.f, 38.f, 0.35f, 1.2f, rng, 0.3f);
  const float ratios[] = {1.f, 1.059f, 1.414f, 1.498f, 2.12f};
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    const float e = Env(t, 0.008f, 0.7f);
    const float f = 950.f + 700.f * std::sin(kTau * 6.f * t) * std::exp(-t) - 200.f * t;
    float v = 0;
    for (float r : ratios) v += std::sin(kTau * f * r * t + r) / 5.f;
    const float tear = rng.Next() * (0.5f + 0.5f * std::sin(kTau * 31.f * t));
    k[i] += e * (0.9f * std::tanh(3.f * v) + 0.55f * tear);
  }
  return k.Done(0.98f);
}

AudioClipPtr ProceduralSounds::CameraGlitch() {
  Clip k("camera_glitch", 0.7f);
  Noise rng(10);
  float held = 0;
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    // Sample-and-hold noise: the crushed, steppy sound of a tape losing tracking.
    if (i % 12 == 0) held = rng.Next();
    const float gate = std::sin(kTau * 9.f * t) > -0.2f ? 1.f : 0.1f;
    k[i] = gate * (0.7f * held + 0.3f * std::sin(kTau * 1000.f * t)) * Env(t, 0.005f, 0.4f);
  }
  return k.Done(0.7f);
}

AudioClipPtr ProceduralSounds::Pickup() {
  Clip k("pickup", 0.35f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    const float f = t < 0.12f ? 660.f : 990.f;
    k[i] = std::sin(kTau * f * t) * Env(t, 0.005f, 0.12f) +
           0.3f * std::sin(kTau * 2.f * f * t) * Env(t, 0.005f, 0.06f);
  }
  return k.Done(0.6f);
}

AudioClipPtr ProceduralSounds::Drinking() {
  Clip k("drinking", 1.4f);
  Noise rng(12);
  for (int g = 0; g < 3; ++g) {
    const float at = 0.1f + 0.4f * float(g);
    Thud(k, at, 180.f - 20.f * float(g), 0.06f, 0.8f, rng, 0.3f);
    LowPass lp(1500.f);
    for (size_t i = 0; i < k.n(); ++i) {
      const float t = Clip::t(i) - at;
      if (t < 0 || t > 0.3f) continue;
      k[i] += 0.15f * lp(rng.Next()) * std::sin(Mathf::PI * t / 0.3f);
    }
  }
  return k.Done(0.6f);
}

AudioClipPtr ProceduralSounds::TeleportGlitch() {
  Clip k("teleport_glitch", 1.5f);
  Noise rng(13);
  float held = 0;
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    const int hold = 4 + int(t * 40.f);
    if (i % size_t(hold) == 0) held = rng.Next();
    const float sweep = std::sin(kTau * (200.f + 1800.f * t) * t);
    k[i] = (0.6f * held + 0.4f * sweep) * std::sin(Mathf::PI * t / 1.5f);
  }
  return k.Done(0.8f);
}

AudioClipPtr ProceduralSounds::Fall() {
  Clip k("fall", 0.9f);
  Noise rng(14);
  Thud(k, 0.f, 50.f, 0.15f, 1.f, rng, 0.6f);
  Thud(k, 0.12f, 80.f, 0.08f, 0.4f, rng, 0.8f);
  return k.Done(0.9f);
}

AudioClipPtr ProceduralSounds::Cabinet() {
  Clip k("cabinet", 1.2f);
  Noise rng(15);
  Creak(k, 0.f, 0.45f, 500.f, 350.f, 0.3f, rng);
  Thud(k, 0.5f, 140.f, 0.05f, 0.8f, rng, 0.6f);
  Ring(k, 0.5f, 310.f, 0.25f, 0.4f);
  return k.Done(0.8f);
}

AudioClipPtr ProceduralSounds::Click() {
  Clip k("click", 0.06f);
  Noise rng(16);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    k[i] = (0.5f * rng.Next() + std::sin(kTau * 2500.f * t)) * Env(t, 0.0005f, 0.008f);
  }
  return k.Done(0.5f);
}

AudioClipPtr ProceduralSounds::LampHum() {
  // A ballast and tube close up: 120 Hz and its overtones, with a thin buzz riding on every
  // half cycle. One second holds whole periods of everything, so it loops cleanly.
  Clip k("lamp_hum", 1.f);
  Noise rng(40);
  BandPass fizz(3200.f, 1.5f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    const float w = kTau * 120.f * t;
    const float tone = 0.5f * std::sin(w) + 0.25f * std::sin(2 * w + 0.4f) +
                       0.18f * std::sin(3 * w + 1.1f) + 0.08f * std::sin(5 * w + 0.2f);
    const float gate = std::pow(std::fabs(std::sin(w * 0.5f)), 8.f);
    k[i] = tone * (0.92f + 0.08f * std::sin(kTau * 2.f * t)) + 0.5f * gate * fizz(rng.Next());
  }
  // The first period of the band-passed noise is still settling: blend it with the tail.
  Seam(k, 0.05f);
  return k.Done(0.5f);
}

AudioClipPtr ProceduralSounds::LampCrackle(int variant) {
  // A failing starter: a handful of arcing snaps and a stuttering buzz.
  Clip k("lamp_crackle", 0.5f);
  Noise rng(uint32_t(41 + variant * 31));
  BandPass snap(4200.f, 0.8f);
  const int snaps = 4 + int(3.f * (rng.Next() * 0.5f + 0.5f));
  for (int n = 0; n < snaps; ++n) {
    const float at = 0.4f * (rng.Next() * 0.5f + 0.5f);
    const float amp = 0.4f + 0.6f * (rng.Next() * 0.5f + 0.5f);
    for (size_t i = size_t(at * float(kRate)); i < k.n(); ++i) {
      const float t = Clip::t(i) - at;
      if (t > 0.012f) break;
      k[i] += amp * snap(rng.Next()) * Env(t, 0.0003f, 0.002f) * 4.f;
    }
  }
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    const bool on = std::sin(kTau * (7.f + 3.f * float(variant)) * t) > 0.3f;
    if (on) k[i] += 0.25f * std::sin(kTau * 120.f * t) * Env(t, 0.01f, 0.2f);
  }
  k.c->name = "lamp_crackle_" + std::to_string(variant);
  return k.Done(0.8f);
}

AudioClipPtr ProceduralSounds::AirHandling() {
  // The building breathing: a deep duct rush with a fan's slow beat somewhere behind it.
  Clip k("air_handling", 8.f + 0.5f);
  Noise rng(42);
  LowPass a(180.f), b(180.f), hiss(2500.f);
  BandPass duct(95.f, 0.7f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    const float swell = 0.8f + 0.2f * std::sin(kTau * t / 8.5f);
    const float fan =
        0.25f * std::sin(kTau * 43.f * t) * (0.6f + 0.4f * std::sin(kTau * 0.75f * t));
    k[i] = swell * (1.6f * b(a(rng.Next())) + 0.8f * duct(rng.Next()) + 0.04f * hiss(rng.Next())) +
           fan;
  }
  Seam(k, 0.5f);
  return k.Done(0.5f);
}

AudioClipPtr ProceduralSounds::DistantThud(int variant) {
  Clip k("distant_thud", 1.6f);
  Noise rng(uint32_t(50 + variant * 17));
  Thud(k, 0.f, 34.f + 6.f * float(variant), 0.3f, 1.f, rng, 0.5f);
  Thud(k, 0.18f + 0.05f * float(variant), 60.f, 0.15f, 0.35f, rng, 0.6f);  // something falling over
  Distant(k, 400.f);
  k.c->name = "distant_thud_" + std::to_string(variant);
  return k.Done(0.9f);
}

AudioClipPtr ProceduralSounds::FarDoor(int variant) {
  Clip k("far_door", 2.2f);
  Noise rng(uint32_t(60 + variant * 13));
  Creak(k, 0.f, 1.2f + 0.3f * float(variant), 300.f - 40.f * float(variant), 170.f, 0.5f, rng);
  const float slam = 1.3f + 0.3f * float(variant);
  Thud(k, slam, 55.f, 0.18f, 1.f, rng, 0.5f);
  Ring(k, slam, 130.f, 0.3f, 0.2f);
  Distant(k, 1500.f);
  k.c->name = "far_door_" + std::to_string(variant);
  return k.Done(0.9f);
}

AudioClipPtr ProceduralSounds::Drip(int variant) {
  // A drop into a puddle: a short rising ping and a softer second one as the ripple closes.
  Clip k("drip", 0.5f);
  Noise rng(uint32_t(70 + variant));
  const float f0 = 900.f + 250.f * float(variant);
  for (int d = 0; d < 2; ++d) {
    const float at = d == 0 ? 0.f : 0.09f + 0.03f * float(variant);
    const float amp = d == 0 ? 1.f : 0.35f;
    for (size_t i = 0; i < k.n(); ++i) {
      const float t = Clip::t(i) - at;
      if (t < 0) continue;
      const float f = f0 * (1.f + 1.2f * std::min(t / 0.02f, 1.f));
      k[i] += amp * std::sin(kTau * f * t) * Env(t, 0.0008f, 0.035f);
    }
  }
  k.c->name = "drip_" + std::to_string(variant);
  return k.Done(0.8f);
}

AudioClipPtr ProceduralSounds::DistantSteps(int variant) {
  // Someone else, walking somewhere you are not: uneven steps that fade as they go.
  Clip k("distant_steps", 3.4f);
  Noise rng(uint32_t(80 + variant * 101));
  const int n = 5 + variant % 2;
  float at = 0.05f;
  for (int i = 0; i < n; ++i) {
    CarpetStep(k, at, 1.f - 0.13f * float(i), rng);
    at += 0.5f + 0.08f * rng.Next() + (i == 2 ? 0.12f : 0.f);
  }
  Distant(k, 900.f);
  k.c->name = "distant_steps_" + std::to_string(variant);
  return k.Done(0.8f);
}

AudioClipPtr ProceduralSounds::DangerDrone() {
  // A low cluster that beats against itself; every partial is a whole number of cycles in the
  // eight seconds, so the loop joins.
  Clip k("danger_drone", 8.f);
  Noise rng(43);
  LowPass air(300.f);
  const float partials[][2] = {{36.75f, 1.f},  {38.875f, 0.8f},  {55.125f, 0.55f},
                               {58.25f, 0.4f}, {110.25f, 0.15f}, {116.5f, 0.12f}};
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    float v = 0;
    for (const auto& p : partials) v += p[1] * std::sin(kTau * p[0] * t);
    const float breath = 0.5f + 0.5f * std::sin(kTau * t / 4.f);
    k[i] = std::tanh(0.6f * v) + 0.35f * breath * air(rng.Next());
  }
  Seam(k, 0.05f);
  return k.Done(0.7f);
}

AudioClipPtr ProceduralSounds::Stinger(StingerKind kind) {
  Noise rng(uint32_t(90 + int(kind)));
  auto cluster = [](Clip& k, float at, float len, std::initializer_list<float> hz, float amp,
                    float bend) {
    for (size_t i = 0; i < k.n(); ++i) {
      const float t = Clip::t(i) - at;
      if (t < 0 || t > len) continue;
      const float e = Env(t, 0.01f, len * 0.35f);
      float v = 0;
      for (float f : hz) {
        const float ff = f * (1.f + bend * t);
        const float ph = std::fmod(ff * t, 1.f);
        v += (2.f * ph - 1.f) * 0.6f + 0.4f * std::sin(kTau * ff * t);
      }
      k[i] += amp * e * std::tanh(v / float(hz.size()) * 2.f);
    }
  };
  switch (kind) {
    case StingerKind::ChaseStart: {
      // A slam and a shriek of bowed metal: the moment it has seen you.
      Clip k("stinger_chase", 2.6f);
      Thud(k, 0.f, 42.f, 0.45f, 1.2f, rng, 0.35f);
      cluster(k, 0.f, 2.4f, {233.f, 247.f, 349.f, 370.f}, 0.9f, -0.04f);
      cluster(k, 0.02f, 1.6f, {1244.f, 1318.f, 1864.f}, 0.45f, -0.12f);
      BandPass scrape(2600.f, 1.5f);
      for (size_t i = 0; i < k.n(); ++i) {
        const float t = Clip::t(i);
        k[i] += 0.5f * scrape(rng.Next()) * Env(t, 0.005f, 0.35f);
      }
      Drive(k, 4.f);
      return k.Done(0.95f);
    }
    case StingerKind::LastLever: {
      // The whole building groaning awake: a deep horn that swells and opens up.
      Clip k("stinger_last_lever", 3.5f);
      LowPass lp(200.f);
      float ph1 = 0, ph2 = 0;
      for (size_t i = 0; i < k.n(); ++i) {
        const float t = Clip::t(i);
        const float e = std::min(t / 0.25f, 1.f) * std::exp(-std::max(t - 1.6f, 0.f) / 0.8f);
        ph1 += 49.f / float(kRate);
        ph2 += 51.9f / float(kRate);
        const float saw =
            (2.f * (ph1 - std::floor(ph1)) - 1.f) + (2.f * (ph2 - std::floor(ph2)) - 1.f);
        lp.a = 1.f - std::exp(-kTau * (150.f + 1400.f * std::min(t / 1.2f, 1.f)) / float(kRate));
        k[i] = e * lp(saw);
      }
      Thud(k, 0.f, 36.f, 0.6f, 0.9f, rng, 0.3f);
      Drive(k, 2.f);
      return k.Done(0.95f);
    }
    case StingerKind::Death: {
      Clip k("stinger_death", 3.f);
      Thud(k, 0.f, 30.f, 0.8f, 1.3f, rng, 0.4f);
      cluster(k, 0.f, 2.8f, {110.f, 116.5f, 155.5f, 164.8f}, 0.8f, -0.15f);
      LowPass lp(3000.f);
      for (size_t i = 0; i < k.n(); ++i) {
        const float t = Clip::t(i);
        k[i] += 0.6f * lp(rng.Next()) * Env(t, 0.003f, 0.5f);
      }
      Drive(k, 2.5f);
      return k.Done(0.95f);
    }
    case StingerKind::Glitch:
    default: {
      // Tape chewing: a stutter of held samples over a drop in pitch.
      Clip k("stinger_glitch", 1.f);
      float held = 0;
      for (size_t i = 0; i < k.n(); ++i) {
        const float t = Clip::t(i);
        const int hold = 3 + int(t * 60.f);
        if (i % size_t(hold) == 0) held = rng.Next();
        const bool on = std::fmod(t * 14.f, 1.f) < 0.7f;
        const float drop = std::sin(kTau * (180.f - 120.f * t) * t);
        k[i] = Env(t, 0.004f, 0.4f) * ((on ? 0.7f * held : 0.f) + 0.5f * drop);
      }
      return k.Done(0.9f);
    }
  }
}

}  // namespace ns::content
