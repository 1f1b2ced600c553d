/*
 * Turns GLFW window events and gamepad state into one InputFrame per Poll. The On... handlers
 * gather held state, press and release edges, motion, scroll and text between polls; Poll copies
 * them out and clears everything but the held keys and buttons. The cursor position and the
 * gamepad are read directly inside Poll instead. OnCursor and UpdateCursorMode share haveLast_,
 * which decides whether the next cursor event counts as motion.
 */
#include "backend/desktop/GlfwInput.h"

#include <cmath>

namespace ns {

namespace {

// Stick values inside the dead zone become 0, and the rest is stretched so that output starts at 0
// on the zone's edge and still reaches 1. Without the rescale a stick would jump straight to 0.15.
// Example: 0.575 gives (0.575 - 0.15) / 0.85 = 0.5; copysign keeps negative values symmetric.
float DeadZone(float v) {
  if (std::fabs(v) < GlfwInput::kStickDeadZone) return 0;
  return (v - std::copysign(GlfwInput::kStickDeadZone, v)) / (1 - GlfwInput::kStickDeadZone);
}

// Encodes one code point as one to four UTF-8 bytes, six bits in each continuation byte. Example:
// 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC. Values from 0x110000 up lie outside Unicode and
// append nothing.
void AppendUtf8(std::string& s, unsigned int c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// The four range cases carry over the offset from the first key, so they need KeyCode to keep
// letters, digits, keypad digits and F1 to F12 consecutive and in GLFW's order. Keys without a
// counterpart give None, which OnKey drops.
KeyCode GlfwInput::MapKey(int k) {
  if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - GLFW_KEY_A));
  if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - GLFW_KEY_0));
  if (k >= GLFW_KEY_KP_0 && k <= GLFW_KEY_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + (k - GLFW_KEY_KP_0));
  if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - GLFW_KEY_F1));
  switch (k) {
    case GLFW_KEY_SPACE:
      return KeyCode::Space;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
      return KeyCode::Return;
    case GLFW_KEY_ESCAPE:
      return KeyCode::Escape;
    case GLFW_KEY_TAB:
      return KeyCode::Tab;
    case GLFW_KEY_BACKSPACE:
      return KeyCode::Backspace;
    case GLFW_KEY_LEFT_SHIFT:
      return KeyCode::LeftShift;
    case GLFW_KEY_RIGHT_SHIFT:
      return KeyCode::RightShift;
    case GLFW_KEY_LEFT_CONTROL:
      return KeyCode::LeftControl;
    case GLFW_KEY_RIGHT_CONTROL:
      return KeyCode::RightControl;
    case GLFW_KEY_LEFT_ALT:
      return KeyCode::LeftAlt;
    case GLFW_KEY_RIGHT_ALT:
      return KeyCode::RightAlt;
    case GLFW_KEY_UP:
      return KeyCode::UpArrow;
    case GLFW_KEY_DOWN:
      return KeyCode::DownArrow;
    case GLFW_KEY_LEFT:
      return KeyCode::LeftArrow;
    case GLFW_KEY_RIGHT:
      return KeyCode::RightArrow;
    case GLFW_KEY_MINUS:
      return KeyCode::Minus;
    case GLFW_KEY_EQUAL:
      return KeyCode::Equals;
    case GLFW_KEY_LEFT_BRACKET:
      return KeyCode::LeftBracket;
    case GLFW_KEY_RIGHT_BRACKET:
      return KeyCode::RightBracket;
    case GLFW_KEY_SEMICOLON:
      return KeyCode::Semicolon;
    case GLFW_KEY_APOSTROPHE:
      return KeyCode::Apostrophe;
    case GLFW_KEY_COMMA:
      return KeyCode::Comma;
    case GLFW_KEY_PERIOD:
      return KeyCode::Period;
    case GLFW_KEY_SLASH:
      return KeyCode::Slash;
    case GLFW_KEY_BACKSLASH:
      return KeyCode::Backslash;
    case GLFW_KEY_GRAVE_ACCENT:
      return KeyCode::BackQuote;
    case GLFW_KEY_CAPS_LOCK:
      return KeyCode::CapsLock;
    case GLFW_KEY_INSERT:
      return KeyCode::Insert;
    case GLFW_KEY_DELETE:
      return KeyCode::Delete;
    case GLFW_KEY_HOME:
      return KeyCode::Home;
    case GLFW_KEY_END:
      return KeyCode::End;
    case GLFW_KEY_PAGE_UP:
      return KeyCode::PageUp;
    case GLFW_KEY_PAGE_DOWN:
      return KeyCode::PageDown;
    default:
      return KeyCode::None;
  }
}

void GlfwInput::OnKey(int glfwKey, int action) {
  const KeyCode k = MapKey(glfwKey);
  // Repeats must be dropped here: below, whatever is not GLFW_PRESS counts as a release, so a
  // repeat would let go of a key still held down.
  if (k == KeyCode::None || action == GLFW_REPEAT) return;
  const auto bit = static_cast<size_t>(k);
  keys_.set(bit, action == GLFW_PRESS);
  (action == GLFW_PRESS ? keysDown_ : keysUp_).set(bit);
}

void GlfwInput::OnChar(unsigned int codepoint) { AppendUtf8(text_, codepoint); }

// Adds up motion over all events since the last Poll. The first event after a mode switch only
// records the position, as there is nothing to measure from. Moving from y 100 to y 90 adds +10,
// upwards.
void GlfwInput::OnCursor(double x, double y) {
  if (haveLast_) {
    // Window y runs down; the engine's runs up.
    delta_ += Vector2(static_cast<float>(x - lastX_), static_cast<float>(lastY_ - y));
  }
  lastX_ = x;
  lastY_ = y;
  haveLast_ = true;
}

void GlfwInput::OnButton(int button, int action) {
  const int slot = button == GLFW_MOUSE_BUTTON_LEFT     ? 0
                   : button == GLFW_MOUSE_BUTTON_RIGHT  ? 1
                   : button == GLFW_MOUSE_BUTTON_MIDDLE ? 2
                                                        : -1;
  // Side buttons have no slot in the three-element arrays, so they stop here.
  if (slot < 0) return;
  buttons_[size_t(slot)] = action == GLFW_PRESS;
  (action == GLFW_PRESS ? buttonsDown_ : buttonsUp_)[size_t(slot)] = true;
}

void GlfwInput::OnScroll(double dx, double dy) {
  scroll_ += Vector2(static_cast<float>(dx), static_cast<float>(dy));
}

// Clears held state and pending motion only; edges, scroll and text gathered earlier still go out
// with the next Poll.
void GlfwInput::ReleaseAll() {
  keys_.reset();
  buttons_ = {false, false, false};
  delta_ = Vector2(0);
}

void GlfwInput::UpdateCursorMode() {
  // A locked cursor wins over Cursor::visible, which matters only while unlocked.
  const int mode = Cursor::lockState == CursorLockMode::Locked ? GLFW_CURSOR_DISABLED
                   : Cursor::visible                           ? GLFW_CURSOR_NORMAL
                                                               : GLFW_CURSOR_HIDDEN;
  // cursorMode_ starts at -1, which equals no GLFW mode, so the first call gets through; later
  // calls touch the window only on a change.
  if (mode == cursorMode_) return;
  cursorMode_ = mode;
  glfwSetInputMode(window_, GLFW_CURSOR, mode);
  // Raw motion skips the desktop's pointer acceleration, and GLFW applies it only while the cursor
  // is disabled.
  if (glfwRawMouseMotionSupported())
    glfwSetInputMode(window_, GLFW_RAW_MOUSE_MOTION, mode == GLFW_CURSOR_DISABLED);
  // Switching modes moves the reported cursor; that jump is not the player's motion.
  haveLast_ = false;
  delta_ = Vector2(0);
}

void GlfwInput::Poll(InputFrame& f) {
  f.keys = keys_;
  f.keysDown = keysDown_;
  f.keysUp = keysUp_;
  // Edges last for one frame: they are cleared as soon as they are copied, while keys_ stays set
  // until a release arrives.
  keysDown_.reset();
  keysUp_.reset();
  f.mouseButtons = buttons_;
  f.mouseDown = buttonsDown_;
  f.mouseUp = buttonsUp_;
  buttonsDown_ = buttonsUp_ = {false, false, false};
  f.mouseDelta = delta_;
  f.scroll = scroll_;
  f.text = text_;
  delta_ = scroll_ = Vector2(0);
  text_.clear();

  double x = 0, y = 0;
  glfwGetCursorPos(window_, &x, &y);
  int ww = 1, wh = 1, fw = 1, fh = 1;
  glfwGetWindowSize(window_, &ww, &wh);
  glfwGetFramebufferSize(window_, &fw, &fh);
  // The cursor comes in window units, but the frame wants framebuffer pixels with y running up.
  // With an 800x600 window on a 1600x1200 framebuffer both scales are 2, so (100, 50) becomes
  // (200, 1100). A window of size zero falls back to scale 1 instead of dividing by zero.
  const float sx = ww > 0 ? static_cast<float>(fw) / ww : 1.f;
  const float sy = wh > 0 ? static_cast<float>(fh) / wh : 1.f;
  f.mousePosition = Vector2(static_cast<float>(x) * sx, static_cast<float>(fh) - y * sy);
  f.touches.clear();

  // Reset before the search, so a pad unplugged since the last frame leaves no stick or button
  // behind.
  f.leftStick = f.rightStick = Vector2(0);
  f.pad.reset();
  f.padConnected = false;
  GLFWgamepadstate pad;
  for (int j = GLFW_JOYSTICK_1; j <= GLFW_JOYSTICK_LAST; ++j) {
    if (!glfwJoystickIsGamepad(j) || !glfwGetGamepadState(j, &pad)) continue;
    f.padConnected = true;
    // GLFW's stick y grows downwards, hence the minus; pushing up reads positive.
    f.leftStick = Vector2(DeadZone(pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X]),
                          -DeadZone(pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]));
    f.rightStick = Vector2(DeadZone(pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_X]),
                           -DeadZone(pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]));
    // GLFW's button order is the engine's up to the d-pad.
    for (int b = 0; b <= GLFW_GAMEPAD_BUTTON_LAST; ++b)
      if (pad.buttons[b] == GLFW_PRESS) f.pad.set(size_t(b));
    // Triggers rest at -1 and reach 1 fully pressed.
    if (pad.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] > 0) f.pad.set(size_t(PadButton::LeftTrigger));
    if (pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] > 0) f.pad.set(size_t(PadButton::RightTrigger));
    break;  // the first pad plays
  }
}

}  // namespace ns
