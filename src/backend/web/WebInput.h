#pragma once
#include <bitset>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace ns {

// Keyboard, mouse, every finger on a touch screen and the first gamepad, as the browser reports
// them to the page's canvas, for the engine's input. Positions arrive in CSS pixels of the
// page and are turned into the canvas's pixels, origin bottom-left.
class WebInput : public InputSource {
 public:
  // Registers the page's event callbacks. The canvas fills the page from its top-left corner.
  void Attach(const char* canvasSelector);
  void Poll(InputFrame& frame) override;
  // Lost focus or pointer lock: nothing stays held, every finger is canceled.
  void ReleaseAll();
  // Canvas pixels per CSS pixel and the canvas height, after each resize.
  void SetScale(float scale, int canvasHeight) {
    scale_ = scale;
    canvasHeight_ = canvasHeight;
  }

  static KeyCode MapCode(const std::string& code);

  // Called from the page's events.
  void OnKey(const std::string& code, bool down);
  void OnText(const std::string& utf8) { text_ += utf8; }
  void OnMouseButton(int button, bool down);
  void OnMouseMove(float cssX, float cssY, float moveX, float moveY, bool locked);
  void OnWheel(float dx, float dy) {
    scroll_.x += dx;
    scroll_.y += dy;
  }
  enum class FingerEvent { Start, Move, End, Cancel };
  void OnFinger(int id, float cssX, float cssY, FingerEvent e);

 private:
  struct Finger {
    int id;
    Vector2 position;
    Vector2 reported;   // where the last frame saw it
    bool fresh = true;  // began since the last frame
    bool ended = false;
    bool canceled = false;
    bool gone = false;  // its end has been reported
  };
  Vector2 ToCanvas(float cssX, float cssY) const;
  void PollGamepad(InputFrame& f);

  std::bitset<static_cast<size_t>(KeyCode::Count)> keys_, pressed_;  // held; went down
  std::array<bool, 3> buttons_{false, false, false}, clicked_{false, false, false};
  Vector2 mouse_{0}, delta_{0}, scroll_{0};
  std::string text_;
  std::vector<Finger> fingers_;
  float scale_ = 1;
  int canvasHeight_ = 1;
  bool gamepadsOn_ = false;
};

}  // namespace ns
