#pragma once
#include <vector>

#include "backend/desktop/OpenALMixer.h"
#include "support/TestWorld.h"

namespace ns::test {

// What a player would hear, as numbers: the real OpenAL mixer on a loopback device, rendered
// frame by frame in step with the virtual clock, with a listener at the origin facing +Z.
class LoopbackTest : public EngineTest {
 protected:
  static constexpr int kRate = 48000;
  void SetUp() override;
  void TearDown() override;

  // Runs frames of 1/60 s and keeps the stereo mix of each; returns the mix of these seconds.
  std::vector<float> Listen(float seconds);

  // A mono clip: white noise (seeded), or a sine of hz when hz > 0, at the given peak.
  static AudioClipPtr Noise(const std::string& name, float seconds, float peak = 0.5f);
  static AudioClipPtr Tone(const std::string& name, float seconds, float hz, float peak = 0.5f);
  // A looping 3D source at p.
  AudioSource* Speaker(const std::string& name, const Vector3& p, const AudioClipPtr& clip);
  // A wall (solid box on the Default layer).
  GameObject* Wall(const Vector3& centre, const Vector3& size);

  // Levels in dB relative to full scale (a floor of -150 dB for silence).
  static float RmsDb(const std::vector<float>& mix);
  static float RmsDb(const std::vector<float>& mix, float from, float to);
  // The part above ~4 kHz, as dB relative to full scale.
  static float TrebleDb(const std::vector<float>& mix);
  static float PeakAbs(const std::vector<float>& mix);
  // The level of one frequency (a single-bin DFT of the mid channel) between two times.
  static float ToneDb(const std::vector<float>& mix, float hz, float from, float to);

  OpenALMixer* mixer = nullptr;
  GameObject* ear = nullptr;
};

}  // namespace ns::test
