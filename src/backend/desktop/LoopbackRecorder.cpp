/*
 * Renders the game's sound through a loopback mixer into a WAV file, paced by the seconds passed
 * to Advance. Open installs the mixer as the current one, which then owns it; mixer_ only points
 * to it.
 */
#include "backend/desktop/LoopbackRecorder.h"

#include <cmath>

#include "engine/core/Log.h"

namespace ns {

bool LoopbackRecorder::Open(const std::string& path) {
  auto m = std::make_unique<OpenALMixer>();
  if (!m->OpenLoopback(kRate)) return false;
  // Both fallible steps come before SetCurrent, so a failure leaves the current mixer in place.
  if (!wav_.Open(path, kRate, 2)) return false;
  mixer_ = m.get();
  AudioMixer::SetCurrent(std::move(m));
  Log::Info("Audio: writing the mix to " + path);
  return true;
}

LoopbackRecorder::~LoopbackRecorder() {
  wav_.Close();
  if (wav_.framesWritten() > 0)
    Log::Info("Audio: " + std::to_string(wav_.framesWritten()) + " frames written, " +
              std::to_string(wav_.fullScaleSamples()) + " samples at full scale");
}

void LoopbackRecorder::Advance(double seconds) {
  // The mixer may have been replaced since (a test putting its own in): then nothing is ours.
  if (!mixer_ || &AudioMixer::Current() != mixer_ || seconds <= 0) return;
  // Fractions of a frame carry over: 735.4 owed renders 735 and keeps 0.4, so rounding never adds
  // up to drift.
  owed_ += seconds * kRate;
  const auto frames = static_cast<int>(std::floor(owed_));
  if (frames <= 0) return;
  owed_ -= frames;
  buffer_.resize(size_t(frames) * 2);
  mixer_->Render(buffer_.data(), frames);
  wav_.Write(buffer_.data(), size_t(frames));
}

std::unique_ptr<AudioRecorder> CreateAudioRecorder(const std::string& path) {
  auto r = std::make_unique<LoopbackRecorder>();
  if (!r->Open(path)) return nullptr;
  return r;
}

}  // namespace ns
