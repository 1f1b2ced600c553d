#pragma once
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "backend/desktop/OpenALMixer.h"
#include "engine/audio/WavWriter.h"

namespace ns {

// The mix of a loopback OpenAL device written to a WAV file in step with the frames.
class LoopbackRecorder : public AudioRecorder {
 public:
  static constexpr int kRate = 48000;
  // Makes a loopback mixer current and opens the file; false when either fails.
  bool Open(const std::string& path);
  void Advance(double seconds) override;
  ~LoopbackRecorder() override;

  OpenALMixer* mixer() const { return mixer_; }
  const WavWriter& wav() const { return wav_; }

 private:
  OpenALMixer* mixer_ = nullptr;  // owned by AudioMixer::SetCurrent
  WavWriter wav_;
  double owed_ = 0;  // frames due but not yet rendered (a fraction of one)
  std::vector<float> buffer_;
};

}  // namespace ns
