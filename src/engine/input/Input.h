#pragma once
#include <array>
#include <bitset>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace ns {

enum class KeyCode : int {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Minus,
  Equals,
  LeftBracket,
  RightBracket,
  Semicolon,
  Apostrophe,
  Comma,
  Period,
  Slash,
  Backslash,
  BackQuote,
  CapsLock,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  Count
};

// The buttons of a gamepad in the standard layout (A bottom, B right, X left, Y top); the
// triggers count as buttons once pressed half-way.
enum class PadButton : int {
  A,
  B,
  X,
  Y,
  LeftBumper,
  RightBumper,
  Back,
  Start,
  Guide,
  LeftThumb,
  RightThumb,
  DpadUp,
  DpadRight,
  DpadDown,
  DpadLeft,
  LeftTrigger,
  RightTrigger,
  Count
};

// What the player used last: the game shows that device's keys in its tips.
enum class InputDevice { KeyboardMouse, Gamepad, Touch };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch {
  int fingerId = 0;
  Vector2 position{0};  // screen pixels, origin bottom-left
  Vector2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
};

enum class CursorLockMode { None, Locked, Confined };

using KeySet = std::bitset<static_cast<size_t>(KeyCode::Count)>;
using PadSet = std::bitset<static_cast<size_t>(PadButton::Count)>;

// One frame of raw input as a source reports it. Sources: the desktop window, the scripted
// source (tests, the bot), and the input script on top of either.
struct InputFrame {
  KeySet keys;  // held
  // Presses and releases since the last frame that the held state may not show: a key pressed
  // and let go between two frames is still down (and up) once, in the next frame. Changes of the
  // held state count as edges without being listed here.
  KeySet keysDown, keysUp;
  std::array<bool, 3> mouseButtons{false, false, false};
  std::array<bool, 3> mouseDown{false, false, false}, mouseUp{false, false, false};
  Vector2 mousePosition{0};  // screen pixels, origin bottom-left
  Vector2 mouseDelta{0};     // pixels moved this frame (x right, y up)
  Vector2 scroll{0};
  Vector2 leftStick{0};  // gamepad, -1..1, y up
  Vector2 rightStick{0};
  PadSet pad;  // gamepad buttons held; edges as for keys
  PadSet padDown, padUp;
  bool padConnected = false;
  std::vector<Touch> touches;  // pointers (touch, or the mouse acting as one)
  std::string text;            // typed characters, UTF-8
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fill the state of this frame.
  virtual void Poll(InputFrame& frame) = 0;
};

// What the game reads. Updated at the start of every frame from the active source.
class Input {
 public:
  // Look speed of a fully deflected right stick, in "Mouse X" units per second of game time.
  static constexpr float kStickLookPerSecond = 120;

  // "Horizontal", "Vertical": raw -1/0/1 from keys, plus the left stick.
  // "Mouse X", "Mouse Y": mouse motion in pixels x 0.1 this frame, plus the right stick scaled
  // by the frame time (the same turn per second at any frame rate).
  static float GetAxis(const std::string& name);
  static float GetAxisRaw(const std::string& name) { return GetAxis(name); }
  // Held now, or pressed at some moment since the last frame (a quick tap).
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool GetMouseButton(int b);
  static bool GetMouseButtonDown(int b);
  static bool GetMouseButtonUp(int b);
  static Vector2 mousePosition();
  static Vector2 mouseScrollDelta();
  static const std::vector<Touch>& touches();
  static int touchCount() { return static_cast<int>(touches().size()); }
  static const std::string& inputString();
  static bool anyKeyDown();
  static bool GetPadButton(PadButton b);
  static bool GetPadButtonDown(PadButton b);
  static bool GetPadButtonUp(PadButton b);
  static bool gamepadConnected();
  static InputDevice lastDevice();

  static void SetSource(InputSource* src);  // not owned; null = no input
  static InputSource* source();
  // A second source that adds to whatever the active one reports (the input script). Not owned.
  static void SetOverlay(InputSource* overlay);
  static InputSource* overlay();
  // Sees every frame as the game will read it, after the overlay (the input recorder).
  using FrameObserver = std::function<void(const InputFrame& frame, const InputFrame& previous)>;
  static void SetObserver(FrameObserver observer);
  // Called by the frame loop.
  static void Poll();
  static void Reset();
  static const InputFrame& current();
};

class Cursor {
 public:
  static inline CursorLockMode lockState = CursorLockMode::None;
  static inline bool visible = true;
};

// Input set by code: tests and the bot describe what is held; the frame then sees it.
class ScriptedInput : public InputSource {
 public:
  void Poll(InputFrame& frame) override;
  InputFrame next;  // state of the coming frames; mouseDelta and scroll are consumed per frame
  void Press(KeyCode k) { next.keys.set(static_cast<size_t>(k)); }
  void Release(KeyCode k) { next.keys.reset(static_cast<size_t>(k)); }
  void ReleaseAll() {
    next.keys.reset();
    next.pad.reset();
    next.mouseButtons = {false, false, false};
  }
  // Pressed and released within the coming frame: it is down and up once, never held.
  void Tap(KeyCode k) {
    next.keysDown.set(static_cast<size_t>(k));
    next.keysUp.set(static_cast<size_t>(k));
  }
  void PressPad(PadButton b) { next.pad.set(static_cast<size_t>(b)); }
  void ReleasePad(PadButton b) { next.pad.reset(static_cast<size_t>(b)); }
  void TapPad(PadButton b) {
    next.padDown.set(static_cast<size_t>(b));
    next.padUp.set(static_cast<size_t>(b));
  }
  void Click(int button = 0) {
    if (button < 0 || button >= 3) return;
    next.mouseDown[size_t(button)] = next.mouseUp[size_t(button)] = true;
  }
  void SetAxes(float horizontal, float vertical);  // via A/D and W/S
  void MoveMouse(Vector2 delta) { next.mouseDelta += delta; }
  // The pointer: the mouse's position and buttons, and fingers by id.
  void SetMousePosition(Vector2 p) { next.mousePosition = p; }
  void SetMouseButton(int button, bool held) {
    if (button >= 0 && button < 3) next.mouseButtons[size_t(button)] = held;
  }
  void BeginTouch(int fingerId, Vector2 position);
  void MoveTouch(int fingerId, Vector2 position);  // a finger that is down
  void EndTouch(int fingerId, bool canceled = false);
};

}  // namespace ns
