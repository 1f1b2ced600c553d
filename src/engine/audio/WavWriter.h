#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace ns {

// A 16-bit PCM WAV file written as it grows. The header's sizes are brought up to date every
// second of sound and at Close, so a run that is killed still leaves a playable file.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False (and a log line) when the file cannot be created.
  bool Open(const std::string& path, int sampleRate, int channels);
  // Interleaved samples in -1..1; values beyond are clipped to full scale.
  void Write(const float* samples, size_t frames);
  void Close();

  bool isOpen() const { return file_ != nullptr; }
  uint64_t framesWritten() const { return frames_; }
  // Samples that reached full scale (|s| >= 32767) since Open.
  uint64_t fullScaleSamples() const { return fullScale_; }

 private:
  void UpdateHeader();
  std::FILE* file_ = nullptr;
  std::string path_;
  int rate_ = 0, channels_ = 0;
  uint64_t frames_ = 0, fullScale_ = 0, sinceHeader_ = 0;
};

}  // namespace ns
