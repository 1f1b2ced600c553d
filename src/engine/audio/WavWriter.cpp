/*
 * Streams float audio to disk as 16-bit PCM behind a 44-byte header that is rewritten in place.
 * Open writes the header first, Write appends samples and refreshes it after each second's worth
 * of frames, and Close does so once more. A null file_ means closed, which makes Write and a
 * repeated Close do nothing.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace ns {

namespace {

void Put32(std::FILE* f, uint32_t v) {
  // Shifts give the little-endian order WAV needs, whatever the host's byte order.
  const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  std::fwrite(b, 1, 4, f);
}
void Put16(std::FILE* f, uint16_t v) {
  const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
  std::fwrite(b, 1, 2, f);
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, int sampleRate, int channels) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    Log::Error("Audio: cannot write " + path);
    return false;
  }
  path_ = path;
  rate_ = sampleRate;
  channels_ = channels;
  frames_ = fullScale_ = sinceHeader_ = 0;
  UpdateHeader();
  return true;
}

void WavWriter::UpdateHeader() {
  const uint64_t bytes = frames_ * uint64_t(channels_) * 2;
  // A RIFF file cannot say more than 4 GiB; past that the sizes stay at their largest.
  const uint32_t data = uint32_t(std::min<uint64_t>(bytes, 0xffffffffu - 36));
  const long at = std::ftell(file_);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite("RIFF", 1, 4, file_);
  Put32(file_, 36 + data);
  std::fwrite("WAVEfmt ", 1, 8, file_);
  Put32(file_, 16);
  Put16(file_, 1);  // PCM
  Put16(file_, uint16_t(channels_));
  Put32(file_, uint32_t(rate_));
  Put32(file_, uint32_t(rate_ * channels_ * 2));
  Put16(file_, uint16_t(channels_ * 2));
  Put16(file_, 16);
  std::fwrite("data", 1, 4, file_);
  Put32(file_, data);
  // In a new file the header itself ends at byte 44, where samples begin; later calls return to
  // the end of the data.
  if (at > 44) std::fseek(file_, at, SEEK_SET);
  std::fflush(file_);
}

void WavWriter::Write(const float* samples, size_t frames) {
  if (!file_ || frames == 0) return;
  const size_t n = frames * size_t(channels_);
  std::vector<unsigned char> out(n * 2);
  for (size_t i = 0; i < n; ++i) {
    const float s = std::isfinite(samples[i]) ? samples[i] : 0.f;
    // 0.5 becomes 16384, while 1.0 gives 32768 and is held at 32767, the largest int16_t.
    const long v = std::clamp(std::lrint(double(s) * 32768.0), -32768L, 32767L);
    if (v >= 32767 || v <= -32767) ++fullScale_;
    const auto u = uint16_t(int16_t(v));
    out[2 * i] = uint8_t(u);
    out[2 * i + 1] = uint8_t(u >> 8);
  }
  if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) {
    Log::Error("Audio: writing " + path_ + " failed; the recording stops here");
    // frames_ has not counted this block yet, so the final header covers only the blocks written
    // whole before it.
    Close();
    return;
  }
  frames_ += frames;
  sinceHeader_ += frames;
  if (sinceHeader_ >= uint64_t(rate_)) {
    sinceHeader_ = 0;
    UpdateHeader();
  }
}

void WavWriter::Close() {
  if (!file_) return;
  UpdateHeader();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace ns
