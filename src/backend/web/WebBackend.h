#pragma once
#include <emscripten/html5.h>

#include <memory>

#include "backend/Backend.h"
#include "backend/desktop/GlRenderer.h"
#include "backend/desktop/RenderBench.h"
#include "backend/web/WebInput.h"

namespace ns {

class OpenALMixer;

// The game in a browser page: WebGL2 on the page's canvas, the browser's OpenAL, the page's
// input events, localStorage for the saved data and the page's host object for the portal. The
// browser drives the frames (one per animation frame); nothing here blocks.
class WebBackend : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  bool Init() override;
  // Hands the frames to the browser and does not come back: when the game quits, the backend
  // tears the world down itself and tells the page.
  int Run() override;

 private:
  static void Tick(void* self);
  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self);
  static EM_BOOL OnPointerLock(int, const EmscriptenPointerlockChangeEvent* e, void* self);
  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self);
  void Frame();
  void Resize();
  void UpdatePointer();
  void UpdateGameplay();
  void ApplyFrameRateTarget();
  void RenderFrame();
  void BenchFrame(double now);
  void LoseFocus();
  void End();

  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_ = 0;
  GlRenderer renderer_;
  WebInput input_;
  FrameList frame_;
  int renderHook_ = 0;
  int width_ = 0, height_ = 0;
  double last_ = 0;
  bool hidden_ = false;
  bool gameplay_ = false;
  bool ended_ = false;
  int wantLock_ = -1;  // unknown until the first frame
  int cursorVisible_ = -1;
  int fpsTarget_ = 0;

  // --bench-render, one animation frame at a time.
  std::unique_ptr<RenderBench> bench_;
  double benchLast_ = 0;
};

}  // namespace ns
