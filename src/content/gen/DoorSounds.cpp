#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/gen/DoorAssets.h"
#include "content/gen/ProceduralSounds.h"

namespace ns::content {
namespace {

constexpr float kPi2 = 6.28318530718f;
constexpr int kHz = ProceduralSounds::kRate;

// A mono take being mixed: layers are added sample by sample, then the whole is brought to a
// peak level.
class Take {
 public:
  Take(std::string name, float seconds) : samples_(size_t(seconds * float(kHz)), 0.f) {
    name_ = std::move(name);
  }
  // Adds f(t) for t in [at, at + length) seconds, t counted from the layer's start.
  void Layer(float at, float length, const std::function<float(float)>& f) {
    const size_t from = size_t(std::max(0.f, at) * float(kHz));
    const size_t to = std::min(samples_.size(), size_t((at + length) * float(kHz)));
    for (size_t i = from; i < to; ++i) samples_[i] += f(float(i) / float(kHz) - at);
  }
  AudioClipPtr Finish(float peak) {
    float top = 0;
    for (float s : samples_) top = std::max(top, std::fabs(s));
    if (top > 0)
      for (float& s : samples_) s *= peak / top;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name_;
    clip->sampleRate = kHz;
    clip->channels = 1;
    clip->SetSamples(samples_);
    std::vector<float>().swap(samples_);
    return clip;
  }

 private:
  std::string name_;
  std::vector<float> samples_;
};

// Deterministic white noise in [-1, 1].
class Hiss {
 public:
  explicit Hiss(uint32_t seed) : state_(seed * 747796405u + 2891336453u) {}
  float operator()() {
    state_ = state_ * 1664525u + 1013904223u;
    return float(state_ >> 8) / float(1u << 23) - 1.f;
  }

 private:
  uint32_t state_;
};

// Two-pole resonant band pass, for knocks and body resonances.
class Band {
 public:
  Band(float hz, float q) {
    const float w = kPi2 * hz / float(kHz);
    const float alpha = std::sin(w) / (2.f * q);
    const float a0 = 1.f + alpha;
    b0_ = alpha / a0;
    a1_ = -2.f * std::cos(w) / a0;
    a2_ = (1.f - alpha) / a0;
  }
  float operator()(float x) {
    const float y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  float b0_, a1_, a2_;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

float Decay(float t, float attack, float tau) {
  if (t < 0) return 0;
  return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}

// A short knock: noise through a resonance, for latches, bolts and wood.
void Knock(Take& k, float at, float hz, float q, float tau, float gain, uint32_t seed) {
  auto hiss = std::make_shared<Hiss>(seed);
  auto band = std::make_shared<Band>(hz, q);
  k.Layer(at, tau * 8.f,
          [=](float t) { return gain * (*band)((*hiss)()) * Decay(t, 0.001f, tau); });
}

// A hinge squeal: a stick-slip tone whose pitch wanders between two values.
void Squeal(Take& k, float at, float length, float hzFrom, float hzTo, float gain, uint32_t seed) {
  auto hiss = std::make_shared<Hiss>(seed);
  auto phase = std::make_shared<float>(0.f);
  k.Layer(at, length, [=](float t) {
    const float x = t / length;
    const float hz = hzFrom + (hzTo - hzFrom) * x + 25.f * std::sin(kPi2 * 3.1f * t);
    *phase += kPi2 * hz / float(kHz);
    // Stick-slip: a buzzy tone that catches and lets go.
    const float grit = 0.6f + 0.4f * std::sin(kPi2 * 31.f * t + 2.f * std::sin(kPi2 * 7.f * t));
    const float tone =
        std::sin(*phase) + 0.35f * std::sin(2.f * *phase) + 0.2f * std::sin(3.f * *phase + 0.5f);
    const float env = std::sin(3.14159f * std::clamp(x, 0.f, 1.f));
    return gain * env * grit * (tone + 0.15f * (*hiss)());
  });
}

// A low rumble of grinding steel.
void Grind(Take& k, float at, float length, float hz, float gain, uint32_t seed) {
  auto hiss = std::make_shared<Hiss>(seed);
  auto body = std::make_shared<Band>(hz, 1.5f);
  auto rasp = std::make_shared<Band>(hz * 7.3f, 4.f);
  k.Layer(at, length, [=](float t) {
    const float x = t / length;
    const float env = std::min(1.f, x * 8.f) * std::min(1.f, (1.f - x) * 6.f);
    const float n = (*hiss)();
    const float wobble = 0.7f + 0.3f * std::sin(kPi2 * 2.3f * t);
    return gain * env *
           ((*body)(n)*3.f * wobble + 0.5f * (*rasp)(n) + 0.4f * std::sin(kPi2 * hz * 0.5f * t));
  });
}

// Air let out of a pneumatic line.
void Vent(Take& k, float at, float length, float hz, float gain, uint32_t seed) {
  auto hiss = std::make_shared<Hiss>(seed);
  auto band = std::make_shared<Band>(hz, 0.8f);
  k.Layer(at, length, [=](float t) {
    const float x = t / length;
    return gain * (*band)((*hiss)()) * std::min(1.f, x * 20.f) * (1.f - x) * (1.f - x);
  });
}

// A heavy landing: a falling sine thump with a noisy crack.
void Boom(Take& k, float at, float hz, float gain, uint32_t seed) {
  auto hiss = std::make_shared<Hiss>(seed);
  k.Layer(at, 1.2f, [=](float t) {
    const float f = hz * (1.f + 1.5f * std::exp(-t / 0.03f));
    return gain * (std::sin(kPi2 * f * t) * Decay(t, 0.002f, 0.28f) +
                   0.5f * (*hiss)() * Decay(t, 0.001f, 0.03f));
  });
}

}  // namespace

AudioClipPtr DoorAssets::DoorOpenSound() {
  Take k("door_open", 1.1f);
  Knock(k, 0.f, 1800.f, 6.f, 0.012f, 0.8f, 1);  // latch
  Knock(k, 0.05f, 900.f, 5.f, 0.02f, 0.5f, 2);
  Squeal(k, 0.12f, 0.85f, 380.f, 520.f, 0.35f, 3);
  Knock(k, 0.1f, 160.f, 2.f, 0.05f, 0.6f, 4);  // the leaf leaving the frame
  return k.Finish(0.8f);
}

AudioClipPtr DoorAssets::DoorCloseSound() {
  Take k("door_close", 1.f);
  Squeal(k, 0.f, 0.55f, 470.f, 360.f, 0.25f, 5);
  Knock(k, 0.58f, 120.f, 1.5f, 0.09f, 1.f, 6);  // the leaf hits the frame
  Knock(k, 0.58f, 420.f, 3.f, 0.04f, 0.6f, 7);
  Knock(k, 0.61f, 2100.f, 8.f, 0.01f, 0.5f, 8);  // latch
  return k.Finish(0.85f);
}

AudioClipPtr DoorAssets::DoorLockedSound() {
  Take k("door_locked", 0.7f);
  for (int i = 0; i < 3; ++i) {
    const float at = 0.07f * float(i);
    Knock(k, at * 2.f, 1400.f + 150.f * float(i), 7.f, 0.01f, 0.7f, 10 + uint32_t(i));
    Knock(k, at * 2.f + 0.01f, 180.f, 2.f, 0.04f, 0.6f, 20 + uint32_t(i));  // the bolt holds
  }
  return k.Finish(0.75f);
}

AudioClipPtr DoorAssets::GateCloseSound(int variant) {
  const uint32_t s = 40 + uint32_t(variant) * 10;
  Take k(variant == 0 ? "gate_close_0" : "gate_close_1", 3.6f);
  Knock(k, 0.f, 300.f, 2.f, 0.06f, 0.8f, s);  // the brake lets go
  Vent(k, 0.02f, 0.6f, 2500.f + 400.f * float(variant), 0.5f, s + 1);
  Grind(k, 0.2f, 2.1f, 70.f + 12.f * float(variant), 0.7f, s + 2);
  Boom(k, 2.3f, 48.f + 6.f * float(variant), 1.f, s + 3);
  Knock(k, 2.32f, 900.f, 3.f, 0.08f, 0.4f, s + 4);
  return k.Finish(0.9f);
}

AudioClipPtr DoorAssets::GateOpenSound(int variant) {
  const uint32_t s = 70 + uint32_t(variant) * 10;
  Take k(variant == 0 ? "gate_open_0" : "gate_open_1", 3.6f);
  Knock(k, 0.f, 250.f, 2.f, 0.08f, 0.7f, s);  // bolts drawn
  Knock(k, 0.12f, 1200.f, 6.f, 0.015f, 0.5f, s + 1);
  Grind(k, 0.3f, 2.9f, 85.f + 9.f * float(variant), 0.6f, s + 2);
  Vent(k, 2.9f, 0.6f, 1800.f, 0.35f, s + 3);
  Knock(k, 3.15f, 400.f, 3.f, 0.05f, 0.6f, s + 4);  // up against its stop
  return k.Finish(0.85f);
}

AudioClipPtr DoorAssets::ButtonSound() {
  Take k("red_button", 0.9f);
  Knock(k, 0.f, 2600.f, 8.f, 0.006f, 0.7f, 90);  // the switch
  Knock(k, 0.005f, 500.f, 3.f, 0.02f, 0.5f, 91);
  // A short warning tone from the panel.
  k.Layer(0.08f, 0.7f, [](float t) {
    const float on = std::fmod(t, 0.23f) < 0.16f ? 1.f : 0.f;
    return 0.3f * on * (std::sin(kPi2 * 880.f * t) + 0.3f * std::sin(kPi2 * 1760.f * t)) *
           std::exp(-t / 0.5f);
  });
  return k.Finish(0.7f);
}

}  // namespace ns::content
