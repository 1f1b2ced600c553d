#include "backend/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/LaunchOptions.h"

namespace ns {

namespace {
// No window and no sound device: frames run on a virtual clock of a fixed frame time, as fast
// as the machine allows, so the same seed gives the same game.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(double frame) : frame_(frame) {}
  bool Init() override {
    Screen::width = 1920;
    Screen::height = 1080;
    const std::string& out = LaunchOptions::Get().audioOut;
    if (!out.empty() && !(recorder_ = CreateAudioRecorder(out))) return false;
    return true;
  }
  int Run() override {
    while (!RunLimitReached()) {
      Engine::Frame(frame_);
      if (recorder_) recorder_->Advance(frame_);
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
