#include "content/gen/ProceduralSounds.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ns::content {
namespace {

constexpr float kTau = 6.28318530718f;

struct Noise {
  uint32_t s;
  explicit Noise(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  float Next() {  // -1..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s & 0xffffff) / float(0x7fffff) - 1.f;
  }
};

// One-pole low pass.
struct LowPass {
  float a, y = 0;
  explicit LowPass(float cutoffHz) : a(1.f - std::exp(-kTau * cutoffHz / float(ProceduralSounds::kRate))) {}
  float operator()(float x) { return y += a * (x - y); }
};

struct Clip {
  std::shared_ptr<AudioClip> c = std::make_shared<AudioClip>();
  Clip(const char* name, float seconds) {
    c->name = name;
    c->sampleRate = ProceduralSounds::kRate;
    c->channels = 1;
    c->samples.assign(size_t(seconds * float(ProceduralSounds::kRate)), 0.f);
  }
  size_t n() const { return c->samples.size(); }
  static float t(size_t i) { return float(i) / float(ProceduralSounds::kRate); }
  float& operator[](size_t i) { return c->samples[i]; }
  AudioClipPtr Done(float peak = 0.9f) {
    float m = 0;
    for (float s : c->samples) m = std::max(m, std::fabs(s));
    if (m > 0)
      for (float& s : c->samples) s *= peak / m;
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
    k[i] += amp * e * (std::sin(kTau * freq * t) + 0.5f * std::sin(kTau * freq * 2.76f * t) +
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

}  // namespace

AudioClipPtr ProceduralSounds::Footstep(int variant) {
  Clip k("footstep", 0.28f);
  Noise rng(uint32_t(100 + variant));
  Thud(k, 0.f, 70.f + 8.f * float(variant % 4), 0.05f, 1.f, rng, 0.7f);
  Thud(k, 0.035f, 110.f, 0.04f, 0.4f, rng, 0.9f);  // heel, then toe
  k.c->name = "footstep_" + std::to_string(variant);
  return k.Done(0.6f);
}

std::vector<AudioClipPtr> ProceduralSounds::Footsteps(int count) {
  std::vector<AudioClipPtr> v;
  for (int i = 0; i < count; ++i) v.push_back(Footstep(i));
  return v;
}

AudioClipPtr ProceduralSounds::SmilerStep(int variant) {
  Clip k("smiler_step", 0.4f);
  Noise rng(uint32_t(200 + variant));
  Thud(k, 0.f, 48.f + 5.f * float(variant % 3), 0.09f, 1.f, rng, 0.5f);
  k.c->name = "smiler_step_" + std::to_string(variant);
  return k.Done(0.8f);
}

AudioClipPtr ProceduralSounds::Heartbeat() {
  Clip k("heartbeat", 0.8f);
  Noise rng(3);
  Thud(k, 0.f, 45.f, 0.07f, 1.f, rng, 0.1f);
  Thud(k, 0.22f, 40.f, 0.09f, 0.75f, rng, 0.1f);
  return k.Done(0.9f);
}

AudioClipPtr ProceduralSounds::Lever() {
  Clip k("lever", 1.2f);
  Noise rng(4);
  Creak(k, 0.f, 0.25f, 300.f, 180.f, 0.25f, rng);
  Thud(k, 0.28f, 90.f, 0.08f, 1.f, rng, 0.5f);
  Ring(k, 0.28f, 420.f, 0.35f, 0.35f);
  return k.Done(0.9f);
}

AudioClipPtr ProceduralSounds::ExitDoor() {
  Clip k("exit_door", 1.6f);
  Noise rng(5);
  Thud(k, 0.f, 160.f, 0.03f, 0.5f, rng, 0.8f);  // latch
  Creak(k, 0.1f, 1.3f, 220.f, 140.f, 0.5f, rng);
  Thud(k, 1.35f, 70.f, 0.12f, 0.8f, rng, 0.5f);
  return k.Done(0.9f);
}

AudioClipPtr ProceduralSounds::AmbienceHum() {
  // Two seconds hold whole periods of 60 Hz and its harmonics.
  Clip k("ambience_hum", 2.f);
  Noise rng(6);
  LowPass lp(900.f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    float s = 0.5f * std::sin(kTau * 60.f * t) + 0.3f * std::sin(kTau * 120.f * t) + 0.12f * std::sin(kTau * 180.f * t) +
              0.06f * std::sin(kTau * 240.f * t + 0.3f);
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
    const float drone = std::sin(kTau * 55.f * t) + 0.8f * std::sin(kTau * 58.25f * t) + 0.5f * std::sin(kTau * 77.75f * t);
    const float pulse = std::pow(0.5f + 0.5f * std::cos(kTau * 2.f * t), 6.f);
    const float screech = 0.15f * std::sin(kTau * (880.f + 30.f * std::sin(kTau * 0.25f * t)) * t) * pulse;
    k[i] = 0.5f * drone * (0.5f + 0.5f * pulse) + screech + 0.2f * lp(rng.Next()) * pulse;
  }
  return k.Done(0.8f);
}

AudioClipPtr ProceduralSounds::SmilerIdle() {
  Clip k("smiler_idle", 2.5f);
  Noise rng(8);
  LowPass lp(300.f), lp2(800.f);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    const float breath = std::sin(Mathf::PI * t / 2.5f);
    const float growl = std::sin(kTau * (38.f + 4.f * std::sin(kTau * 3.f * t)) * t) * (0.6f + 0.4f * std::sin(kTau * 11.f * t));
    k[i] = breath * (0.6f * growl * lp(rng.Next() + 0.3f) * 4.f + 0.3f * lp2(rng.Next()));
  }
  return k.Done(0.8f);
}

AudioClipPtr ProceduralSounds::Jumpscare() {
  Clip k("jumpscare", 1.6f);
  Noise rng(9);
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Clip::t(i);
    const float e = Env(t, 0.01f, 0.6f);
    const float f = 1200.f + 600.f * std::sin(kTau * 7.f * t);
    k[i] = e * (0.5f * std::sin(kTau * f * t) + 0.4f * std::sin(kTau * f * 1.41f * t) + 0.5f * rng.Next() +
                0.6f * std::sin(kTau * 50.f * t));
  }
  return k.Done(1.f);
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
    k[i] = std::sin(kTau * f * t) * Env(t, 0.005f, 0.12f) + 0.3f * std::sin(kTau * 2.f * f * t) * Env(t, 0.005f, 0.06f);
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

}  // namespace ns::content
