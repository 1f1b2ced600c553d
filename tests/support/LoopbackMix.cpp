/*
 * Plays scenes through an OpenAL loopback device into memory and measures how loud the result is.
 * SetUp installs the mixer and a listener; a test then places speakers and walls, and Listen
 * advances the engine and renders in step with it. The result is interleaved stereo, which the
 * level functions read as a whole or over a span of seconds.
 */
#include "support/LoopbackMix.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"

namespace ns::test {

void LoopbackTest::SetUp() {
  EngineTest::SetUp();
  auto m = std::make_unique<OpenALMixer>();
  ASSERT_TRUE(m->OpenLoopback(kRate)) << "OpenAL Soft's loopback device is needed";
  // The raw pointer is kept for Listen, while ownership moves to AudioMixer. It is valid until
  // TearDown clears the current mixer.
  mixer = m.get();
  AudioMixer::SetCurrent(std::move(m));
  ear = GameObject::Create("Ear");
  ear->AddComponent<AudioListener>();
  RunFrames(1);
}

void LoopbackTest::TearDown() {
  // The world is torn down while the mixer still exists, so sources never outlive it.
  EngineTest::TearDown();
  AudioMixer::SetCurrent(nullptr);
}

std::vector<float> LoopbackTest::Listen(float seconds) {
  // Time is rounded to whole frames of 1/60 s: 0.5 s gives 30. Each frame renders kRate / 60
  // samples for each of the two channels.
  const int frames = int(std::lround(seconds * 60));
  std::vector<float> out(size_t(frames) * (kRate / 60) * 2);
  for (int f = 0; f < frames; ++f) {
    Engine::Frame(1.0 / 60.0);
    mixer->Render(out.data() + size_t(f) * (kRate / 60) * 2, kRate / 60);
  }
  return out;
}

AudioClipPtr LoopbackTest::Noise(const std::string& name, float seconds, float peak) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = kRate;
  std::vector<float> samples(size_t(seconds * kRate));
  // The fixed seed makes the same noise on every run, so levels can be compared. Overflow of the
  // unsigned state is part of the generator.
  uint32_t s = 12345;
  for (float& x : samples) {
    s = s * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^23 run from 0 to just under 2, and taking 1 off centres them on
    // zero.
    x = peak * (float(s >> 8) / float(1u << 23) - 1.f);
  }
  c->SetSamples(samples);
  return c;
}

AudioClipPtr LoopbackTest::Tone(const std::string& name, float seconds, float hz, float peak) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = kRate;
  std::vector<float> samples(size_t(seconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = peak * std::sin(6.2831853f * hz * float(i) / float(kRate));
  c->SetSamples(samples);
  return c;
}

AudioSource* LoopbackTest::Speaker(const std::string& name, const Vector3& p,
                                   const AudioClipPtr& clip) {
  auto* go = GameObject::Create(name);
  go->transform().SetPosition(p);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = clip;
  // Looping keeps the sound going for however long a test listens.
  s->loop = true;
  s->spatialBlend = 1;
  return s;
}

GameObject* LoopbackTest::Wall(const Vector3& centre, const Vector3& size) {
  auto* go = GameObject::Create("Wall");
  go->transform().SetPosition(centre);
  go->AddComponent<BoxCollider>()->size = size;
  // Makes the new wall visible to physics queries at once instead of at the next step.
  Physics::SyncTransforms();
  return go;
}

float LoopbackTest::RmsDb(const std::vector<float>& mix) {
  double sum = 0;
  for (float x : mix) sum += double(x) * x;
  const double rms = mix.empty() ? 0 : std::sqrt(sum / double(mix.size()));
  // Silence and an empty mix give -150 instead of the logarithm of zero. A sine of amplitude 1
  // reads about -3 dB.
  return rms > 3e-8 ? float(20 * std::log10(rms)) : -150.f;
}

float LoopbackTest::RmsDb(const std::vector<float>& mix, float from, float to) {
  // Doubling after the cast keeps the index even, so the span starts on a left sample. Both ends
  // are cut to the mix, and `from` must not lie after `to`.
  const auto a = std::min(mix.size(), size_t(from * kRate) * 2);
  const auto b = std::min(mix.size(), size_t(to * kRate) * 2);
  return RmsDb(std::vector<float>(mix.begin() + long(a), mix.begin() + long(b)));
}

float LoopbackTest::TrebleDb(const std::vector<float>& mix) {
  // Two passes of a first difference on the mid channel: +12 dB an octave below ~7.6 kHz,
  // which leaves mostly what lies above a few kHz.
  std::vector<float> m(mix.size() / 2), d(m.size());
  for (size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (mix[2 * i] + mix[2 * i + 1]);
  for (int pass = 0; pass < 2; ++pass) {
    // d[0] is never written and stays 0. A constant signal cancels out after the first sample, and
    // the factor 0.5 keeps the highest frequencies from growing.
    for (size_t i = 1; i < m.size(); ++i) d[i] = 0.5f * (m[i] - m[i - 1]);
    m = d;
  }
  return RmsDb(m);
}

float LoopbackTest::ToneDb(const std::vector<float>& mix, float hz, float from, float to) {
  const size_t a = std::min(mix.size() / 2, size_t(from * kRate));
  const size_t b = std::min(mix.size() / 2, size_t(to * kRate));
  double re = 0, im = 0;
  for (size_t i = a; i < b; ++i) {
    const double m = 0.5 * (mix[2 * i] + mix[2 * i + 1]);
    const double w = 6.283185307179586 * hz * double(i) / kRate;
    // Summing against both cosine and sine finds the tone whatever its phase. Spans of many cycles
    // work best, since other frequencies then average out.
    re += m * std::cos(w);
    im += m * std::sin(w);
  }
  // The amplitude of the sine, as an RMS level.
  const double amp = b > a ? 2 * std::sqrt(re * re + im * im) / double(b - a) : 0;
  // Dividing by the root of 2 puts a pure tone on the same scale as RmsDb.
  return amp > 1e-8 ? float(20 * std::log10(amp / std::sqrt(2.0))) : -150.f;
}

float LoopbackTest::PeakAbs(const std::vector<float>& mix) {
  // An empty mix gives 0.
  float p = 0;
  for (float x : mix) p = std::max(p, std::fabs(x));
  return p;
}

}  // namespace ns::test
