#pragma once
#include <memory>
#include <string>

namespace ns {

// Drives the frame loop on a machine: the headless one on a virtual clock, the desktop one in a
// window with a GL context and OpenAL.
class Backend {
 public:
  virtual ~Backend() = default;
  // False when the backend cannot start here (the reason is logged).
  virtual bool Init() = 0;
  // Runs frames until the game quits or the launch options' limits are reached (frames,
  // max-seconds, the last screenshot). Returns the exit code.
  virtual int Run() = 0;
};

std::unique_ptr<Backend> CreateHeadlessBackend(double frameSeconds = 1.0 / 60.0);
// Null when the desktop backend is not built in. `wholeRun`: the process opens no other one (the
// game itself, not tests), so generated textures may drop their CPU pixels once uploaded. The
// browser build keeps them all: a lost context needs them again.
std::unique_ptr<Backend> CreateDesktopBackend(bool wholeRun = false);

// --audio-out: the game's own mix rendered through a loopback device (no speakers) into a WAV
// file, one frame's worth of sound after each frame, so the file follows the run's clock
// sample for sample.
class AudioRecorder {
 public:
  virtual ~AudioRecorder() = default;
  // Renders and writes `seconds` more of the mix.
  virtual void Advance(double seconds) = 0;
};
// Installs the loopback mixer as the current one. Null (with a log line) when this build has
// no OpenAL loopback or the file cannot be written.
std::unique_ptr<AudioRecorder> CreateAudioRecorder(const std::string& path);

// Shared stop rules of the run loop: quit requested, --frames, --max-seconds.
bool RunLimitReached();

}  // namespace ns
