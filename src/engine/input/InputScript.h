#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace ns {

// A text file of timed input actions, one a line, '#' starts a comment:
//   <seconds> key down|up|tap <KeyName>
//   <seconds> mouse move <dx> <dy>          relative motion in pixels, y down (the pointer
//                                           starts at the top left corner)
//   <seconds> mouse down|up|click <x> <y>   left button at a screen pixel, origin top left
//   <seconds> touch begin|move|end <id> <x> <y>
//   <seconds> click-text <label>            the middle of the topmost usable control so labelled
//   <seconds> frame <length>                written by --record on a real clock: the length of
//                                           the frame whose clock reads <seconds>
// Seconds are the run's unscaled clock, so a script acts while the game is paused. A tap or a
// click presses and releases within one frame.
struct InputAction {
  enum class Kind {
    KeyDown,
    KeyUp,
    KeyTap,
    MouseMove,
    MouseDown,
    MouseUp,
    MouseClick,
    TouchBegin,
    TouchMove,
    TouchEnd,
    ClickText,
    Frame
  };
  float time = 0;
  int line = 0;
  Kind kind = Kind::KeyTap;
  KeyCode key = KeyCode::None;
  Vector2 point{0};  // pixels as written (origin top left; for a move, the motion)
  int finger = 0;
  std::string text;
  double frameSeconds = 0;
};

class InputScript {
 public:
  // The actions in file order (stable by time), or false with "line N: problem" in error.
  static bool Parse(const std::string& text, std::vector<InputAction>& out, std::string& error);
  // Names as scripts write them: letters, 0-9, Space, Return, Escape, Tab, Backspace,
  // LeftShift, ..., Up, Down, Left, Right, F1-F12. Case does not matter.
  static KeyCode KeyFromName(const std::string& name);
  static std::string KeyName(KeyCode k);
};

// Plays a parsed script into the frames, on top of the active source (an input overlay).
class InputScriptPlayer : public InputSource {
 public:
  explicit InputScriptPlayer(std::vector<InputAction> actions);
  void Poll(InputFrame& frame) override;

  // Finds the screen point (engine pixels, origin bottom left) of the topmost visible, usable
  // control whose label reads so. The interface module fills it in.
  static inline std::function<std::optional<Vector2>(const std::string& label)> findLabel;

  // The length of the next recorded frame, while the script has recorded frames left.
  std::optional<double> TakeFrameSeconds();
  bool finished() const { return next_ >= actions_.size(); }
  // click-text lines that found nothing.
  int misses() const { return misses_; }

 private:
  void Apply(const InputAction& a);
  Vector2 ToEngine(Vector2 topLeft) const;

  std::vector<InputAction> actions_;
  std::vector<double> frames_;
  size_t next_ = 0, nextFrame_ = 0;
  int misses_ = 0;
  // What the script holds and what it did since the last frame.
  KeySet keys_, keysDown_, keysUp_;
  bool button_ = false, buttonDown_ = false, buttonUp_ = false;
  bool ownsPointer_ = false;
  Vector2 pointer_{0}, motion_{0};
  std::vector<Touch> touches_;
};

// Writes every frame's input as script lines, so a run can be replayed with its seed.
class InputRecorder {
 public:
  // Null with a reason when the file cannot be written.
  static std::unique_ptr<InputRecorder> Open(const std::string& path, const std::string& header,
                                             std::string& error);
  ~InputRecorder();
  void Record(const InputFrame& frame, const InputFrame& previous);
  // A frame about to run for this long on a real clock (see the frame line above).
  void RecordFrame(double seconds);
  void Flush();

 private:
  explicit InputRecorder(std::FILE* f) : file_(f) {}
  void Line(const std::string& action);
  std::FILE* file_;
  Vector2 lastPointer_{0};  // where a replay's pointer is
  bool started_ = false;
  std::vector<int> fingers_;
};

// The run's script and recording, as the command line asked. Backends take each frame's length
// through FrameSeconds so recorded frames replay at their lengths.
class InputSession {
 public:
  static bool LoadScript(const std::string& path, std::string& error);
  static bool StartRecording(const std::string& path, const std::string& header,
                             std::string& error);
  // Whether frame lengths go into the recording (runs on a real clock).
  static void SetRecordFrameLengths(bool on);
  // The length to run the coming frame for: a recorded one while the script has them, else
  // measured.
  static double FrameSeconds(double measured);
  static InputScriptPlayer* player();
  // Flushes the recording and leaves the input layer as it was.
  static void End();
};

}  // namespace ns
