#include "backend/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/LaunchOptions.h"

namespace ns {

namespace {
// No window and no sound device: frames run on a virtual clock of a fixed frame time, as fast
// as the machine allows, so the same seed gives the same game.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(double frame) : frame_(frame) {}
  bool Init() override {
    const LaunchOptions& o = LaunchOptions::Get();
    const bool sized = o.width > 0 && o.height > 0;
    Screen::width = sized ? o.width : 1920;
    Screen::height = sized ? o.height : 1080;
    const std::string& out = o.audioOut;
    if (!out.empty() && !(recorder_ = CreateAudioRecorder(out))) return false;
    return true;
  }
  int Run() override {
    while (!RunLimitReached()) {
      const double dt = InputSession::FrameSeconds(frame_);
      Engine::Frame(dt);
      if (recorder_) recorder_->Advance(dt);
    }
    return Engine::exitCode();
  }

 private:
  double frame_;
  std::unique_ptr<AudioRecorder> recorder_;
};
}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(double frameSeconds) {
  return std::make_unique<HeadlessBackend>(frameSeconds > 0 ? frameSeconds : 1.0 / 60.0);
}

}  // namespace ns
