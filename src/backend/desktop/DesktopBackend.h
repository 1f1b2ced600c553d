#pragma once
#include <chrono>
#include <memory>
#include <vector>

#include "backend/Backend.h"
#include "backend/desktop/DesktopWindow.h"
#include "backend/desktop/GlRenderer.h"
#include "backend/desktop/OpenALMixer.h"
#include "backend/desktop/RenderBench.h"

namespace ns {

// The game in a window: GLFW for the window and input, GL ES 3.0 for the picture, OpenAL for
// sound. Frames run on the real clock, except while screenshots are due: then each frame is
// 1/60 s of game time so the pictures do not depend on the machine's speed.
class DesktopBackend : public Backend {
 public:
  DesktopBackend();
  ~DesktopBackend() override;
  bool Init() override;
  int Run() override;

  // What the last rendered frame looked like (RGBA rows, top first) and its size.
  std::vector<uint8_t> ReadFrame(int& width, int& height);
  GlRenderer& renderer() { return renderer_; }
  DesktopWindow& window() { return window_; }
  // Builds the frame list and draws it into the window's back buffer (the render hook).
  void RenderFrame();

 private:
  void SaveSettingsIfDue(bool force);
  // Full screen and window size asked for in the settings; reports the window back.
  void ApplyDisplayRequests();
  int RunBench(double seconds);

  DesktopWindow window_;
  GlRenderer renderer_;
  OpenALMixer* mixer_ = nullptr;  // owned by AudioMixer::SetCurrent
  FrameList frame_;               // kept between frames so its lists keep their memory
  int renderHook_ = 0, loadHook_ = 0;
  // From the end of the frame that loads a scene to its first frame drawn and finished.
  std::chrono::steady_clock::time_point loadBegan_{};
  int shownScene_ = -1;
  bool settingsDirty_ = false;
  double settingsChangedAt_ = 0;
  bool fixedClock_ = false;
  RenderBench* bench_ = nullptr;  // while --bench-render runs

  // --audio-out: the mix goes to a file through a loopback device instead of the speakers.
  std::unique_ptr<AudioRecorder> recorder_;
};

}  // namespace ns
