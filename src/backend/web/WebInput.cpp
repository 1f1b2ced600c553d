/*
 * Gathers browser events into state that Poll turns into one InputFrame at a time. Attach
 * registers the callbacks with this object as their user data; they translate the event fields and
 * call OnKey, OnMouseMove, OnFinger and the like, which just update members. Poll copies that
 * state out, clears what belongs to a single frame (presses, clicks, motion, scroll, text) and
 * keeps what lasts (held keys and buttons, pointer position, live fingers). Gamepads are read
 * directly at the end of Poll.
 */
#include "backend/web/WebInput.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ns {

namespace {

constexpr float kStickDeadZone = 0.15f;

// Stretches what lies beyond the dead zone back to the full range, so the value grows from 0 at
// the edge instead of jumping: 0.15 gives 0, 0.575 gives 0.425 / 0.85 = 0.5, 1 gives 1, and
// negative values mirror these.
float DeadZone(double v) {
  const float f = static_cast<float>(v);
  if (std::fabs(f) < kStickDeadZone) return 0;
  return (f - std::copysign(kStickDeadZone, f)) / (1 - kStickDeadZone);
}

WebInput* Self(void* user) { return static_cast<WebInput*>(user); }

// Keys the browser keeps for itself: reload, full screen, developer tools, and every shortcut
// with Ctrl or Cmd.
bool LeaveToBrowser(const EmscriptenKeyboardEvent* e) {
  if (e->ctrlKey || e->metaKey) return true;
  // Matches "F5" or "F11" but not the letter F, whose code is "KeyF".
  return e->code[0] == 'F' && e->code[1] >= '0' && e->code[1] <= '9';
}

// Feeds one event to two consumers: the key state by physical code, and the typed text by the
// character produced. For text, a lead byte of 0xC0 or more with at most 4 bytes is taken as one
// UTF-8 character, so "é" (2 bytes) passes while "Tab" does not.
EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* e, void* user) {
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  const KeyCode k = WebInput::MapCode(e->code);
  // Auto-repeat must not count as a new press while the key is held. Releases pass regardless, and
  // repeats still reach the text check below.
  if (!e->repeat || !down) Self(user)->OnKey(e->code, down);
  // One printable character (not a key name such as "Enter"): typed text.
  if (down && !e->ctrlKey && !e->metaKey && e->key[0] &&
      (std::strlen(e->key) == 1
           ? static_cast<unsigned char>(e->key[0]) >= 0x20
           : (static_cast<unsigned char>(e->key[0]) >= 0xC0 && std::strlen(e->key) <= 4)))
    Self(user)->OnText(e->key);
  // The game has already seen the key; returning false just lets the browser act on it too.
  if (LeaveToBrowser(e)) return EM_FALSE;
  // Game keys must not scroll the page or move the focus.
  return k != KeyCode::None ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnMouseEvent(int type, const EmscriptenMouseEvent* e, void* user) {
  WebInput* in = Self(user);
  EmscriptenPointerlockChangeEvent pl;
  const bool locked =
      emscripten_get_pointerlock_status(&pl) == EMSCRIPTEN_RESULT_SUCCESS && pl.isActive;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
    case EMSCRIPTEN_EVENT_MOUSEUP:
      // Brings the pointer to the place of the click before the button changes. The motion is zero
      // because move events alone feed the delta.
      in->OnMouseMove(float(e->clientX), float(e->clientY), 0, 0, locked);
      in->OnMouseButton(e->button, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      in->OnMouseMove(float(e->clientX), float(e->clientY), float(e->movementX),
                      float(e->movementY), locked);
      return EM_FALSE;
    default:
      return EM_FALSE;
  }
}

EM_BOOL OnWheelEvent(int, const EmscriptenWheelEvent* e, void* user) {
  // Lines and pixels both become notches, one per 100 pixels; up is positive.
  const double unit = e->deltaMode == DOM_DELTA_PIXEL  ? 100.0
                      : e->deltaMode == DOM_DELTA_LINE ? 3.0
                                                       : 1.0;
  // The browser's deltas grow downwards and to the right, hence the minus signs: a deltaY of 100
  // pixels or of 3 lines both give -1.
  Self(user)->OnWheel(static_cast<float>(-e->deltaX / unit), static_cast<float>(-e->deltaY / unit));
  return EM_TRUE;
}

EM_BOOL OnTouchEvent(int type, const EmscriptenTouchEvent* e, void* user) {
  WebInput::FingerEvent what = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WebInput::FingerEvent::Start
                               : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebInput::FingerEvent::Move
                               : type == EMSCRIPTEN_EVENT_TOUCHEND  ? WebInput::FingerEvent::End
                                                                    : WebInput::FingerEvent::Cancel;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that this event is not about; passing those on would end or move
    // the wrong ones.
    if (!t.isChanged) continue;
    // The mask keeps 30 bits, so the id is never negative as an int, and the same finger gets the
    // same id in each of its events.
    Self(user)->OnFinger(static_cast<int>(t.identifier & 0x3fffffff), float(t.clientX),
                         float(t.clientY), what);
  }
  // Handled here: no emulated mouse clicks, no scrolling or zooming of the page.
  return EM_TRUE;
}

}  // namespace

// The callbacks keep a raw pointer to this object, so it must stay alive and in place for as long
// as they are registered.
void WebInput::Attach(const char* canvas) {
  const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(win, this, EM_TRUE, OnKeyEvent);
  emscripten_set_keyup_callback(win, this, EM_TRUE, OnKeyEvent);
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouseEvent);
  // Released or moved outside the canvas still counts.
  emscripten_set_mouseup_callback(win, this, EM_TRUE, OnMouseEvent);
  emscripten_set_mousemove_callback(win, this, EM_TRUE, OnMouseEvent);
  emscripten_set_wheel_callback(canvas, this, EM_TRUE, OnWheelEvent);
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouchEvent);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouchEvent);
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouchEvent);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouchEvent);
  // If the browser offers no gamepad access, the flag stays false and PollGamepad leaves the
  // sticks centred.
  gamepadsOn_ = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
}

// Turns a physical key code into a KeyCode, or None if it is not known. Letters, digits and
// function keys are offsets from the first of their run, which needs those enum values to be
// consecutive: "KeyW" is A + 22, "F12" is F1 + 11, and "F13" falls through to None.
KeyCode WebInput::MapCode(const std::string& c) {
  auto offset = [](KeyCode first, int n) {
    return static_cast<KeyCode>(static_cast<int>(first) + n);
  };
  if (c.size() == 4 && c.compare(0, 3, "Key") == 0 && c[3] >= 'A' && c[3] <= 'Z')
    return offset(KeyCode::A, c[3] - 'A');
  if (c.size() == 6 && c.compare(0, 5, "Digit") == 0 && c[5] >= '0' && c[5] <= '9')
    return offset(KeyCode::Alpha0, c[5] - '0');
  if ((c.size() == 2 || c.size() == 3) && c[0] == 'F') {
    const int n = std::atoi(c.c_str() + 1);
    if (n >= 1 && n <= 12) return offset(KeyCode::F1, n - 1);
  }
  static const std::pair<const char*, KeyCode> kNamed[] = {
      {"Space", KeyCode::Space},
      {"Enter", KeyCode::Return},
      {"NumpadEnter", KeyCode::Return},
      {"Escape", KeyCode::Escape},
      {"Tab", KeyCode::Tab},
      {"Backspace", KeyCode::Backspace},
      {"ShiftLeft", KeyCode::LeftShift},
      {"ShiftRight", KeyCode::RightShift},
      {"ControlLeft", KeyCode::LeftControl},
      {"ControlRight", KeyCode::RightControl},
      {"AltLeft", KeyCode::LeftAlt},
      {"AltRight", KeyCode::RightAlt},
      {"ArrowUp", KeyCode::UpArrow},
      {"ArrowDown", KeyCode::DownArrow},
      {"ArrowLeft", KeyCode::LeftArrow},
      {"ArrowRight", KeyCode::RightArrow},
  };
  for (const auto& [name, key] : kNamed)
    if (c == name) return key;
  return KeyCode::None;
}

// Keeps two records: keys_ follows the key up and down, while pressed_ stays set after a release
// until Poll has seen it.
void WebInput::OnKey(const std::string& code, bool down) {
  const KeyCode k = MapCode(code);
  if (k == KeyCode::None) return;
  keys_.set(static_cast<size_t>(k), down);
  if (down) pressed_.set(static_cast<size_t>(k));
}

void WebInput::OnMouseButton(int button, bool down) {
  // The browser numbers left 0, middle 1, right 2.
  const int slot = button == 0 ? 0 : button == 2 ? 1 : button == 1 ? 2 : -1;
  // Further buttons have no slot in the three-element arrays. The slots run left, right, middle,
  // so browser button 2 lands in slot 1.
  if (slot < 0) return;
  buttons_[slot] = down;
  if (down) clicked_[slot] = true;
}

// Motion adds up over all events until Poll takes it. At a scale of 2, a movement of (3, 5) adds
// (6, -10).
void WebInput::OnMouseMove(float cssX, float cssY, float moveX, float moveY, bool locked) {
  // Page y runs down. Locked, the pointer stays where it was and only its motion counts.
  delta_ += Vector2(moveX * scale_, -moveY * scale_);
  if (!locked) mouse_ = ToCanvas(cssX, cssY);
}

// Scales first, then flips y: with a scale of 2 and a canvas 1000 pixels high, a page y of 100
// becomes 1000 - 200 = 800.
Vector2 WebInput::ToCanvas(float cssX, float cssY) const {
  return Vector2(cssX * scale_, static_cast<float>(canvasHeight_) - cssY * scale_);
}

void WebInput::OnFinger(int id, float cssX, float cssY, FingerEvent e) {
  const Vector2 p = ToCanvas(cssX, cssY);
  // Ended fingers are passed over because they stay in the list until Poll has reported them, and
  // the browser may reuse their id before that.
  auto it = std::find_if(fingers_.begin(), fingers_.end(),
                         [&](const Finger& f) { return f.id == id && !f.ended; });
  switch (e) {
    case FingerEvent::Start:
      // A second start for a live id closes the old finger as canceled, so two live entries never
      // share an id.
      if (it != fingers_.end()) it->ended = it->canceled = true;
      fingers_.push_back({id, p, p});
      break;
    case FingerEvent::Move:
      if (it != fingers_.end()) it->position = p;
      break;
    case FingerEvent::End:
    case FingerEvent::Cancel:
      if (it != fingers_.end()) {
        it->position = p;
        it->ended = true;
        it->canceled = e == FingerEvent::Cancel;
      }
      break;
  }
}

void WebInput::ReleaseAll() {
  keys_.reset();
  pressed_.reset();
  buttons_ = clicked_ = {false, false, false};
  delta_ = Vector2(0);
  // Fingers are flagged, not erased, so that Poll can still report them as Canceled.
  for (Finger& f : fingers_) f.ended = f.canceled = true;
}

void WebInput::Poll(InputFrame& f) {
  // A key or button pressed and released between two frames is still held for one frame, so
  // a quick tap is never lost to a slow frame.
  f.keys = keys_ | pressed_;
  for (size_t b = 0; b < buttons_.size(); ++b) f.mouseButtons[b] = buttons_[b] || clicked_[b];
  pressed_.reset();
  clicked_ = {false, false, false};
  f.mousePosition = mouse_;
  f.mouseDelta = delta_;
  f.scroll = scroll_;
  f.text = text_;
  // Cleared right after being copied, so the same motion and text are not counted again in the
  // next frame.
  delta_ = scroll_ = Vector2(0);
  text_.clear();

  // A finger that began and ended between two frames is still seen once as begun, and ends on
  // the next frame, so a quick tap is never lost.
  f.touches.clear();
  for (Finger& g : fingers_) {
    Touch t;
    t.fingerId = g.id;
    t.position = g.position;
    // The sum of all moves since the last report, however many events there were.
    t.deltaPosition = g.position - g.reported;
    if (g.fresh) {
      t.phase = TouchPhase::Began;
      g.fresh = false;
    } else if (g.ended) {
      t.phase = g.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      g.gone = true;
    } else {
      t.phase = t.deltaPosition == Vector2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    g.reported = g.position;
    f.touches.push_back(t);
  }
  // Removal waits until the loop is over, since erasing inside it would upset the iteration.
  std::erase_if(fingers_, [](const Finger& g) { return g.gone; });
  // Comes last because it adds to the keys and buttons that were assigned above.
  PollGamepad(f);
}

void WebInput::PollGamepad(InputFrame& f) {
  f.leftStick = f.rightStick = Vector2(0);
  // Sampling takes a fresh snapshot, which the count and status calls below read from.
  if (!gamepadsOn_ || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int n = emscripten_get_num_gamepads();
  for (int i = 0; i < n; ++i) {
    EmscriptenGamepadEvent pad;
    if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected)
      continue;
    // The browser's standard layout: sticks on axes 0-3, buttons as on an Xbox pad.
    if (std::strcmp(pad.mapping, "standard") != 0 || pad.numAxes < 4) continue;
    // Browser stick axes are positive downwards; the minus makes up positive.
    f.leftStick = Vector2(DeadZone(pad.axis[0]), -DeadZone(pad.axis[1]));
    f.rightStick = Vector2(DeadZone(pad.axis[2]), -DeadZone(pad.axis[3]));
    auto hold = [&](int button, KeyCode k) {
      // Sets and never clears, so a key held on the keyboard stays held. Just the frame is
      // touched, not keys_, so letting go of the pad button needs no release event.
      if (button < pad.numButtons && pad.digitalButton[button]) f.keys.set(static_cast<size_t>(k));
    };
    hold(0, KeyCode::E);
    hold(2, KeyCode::Q);
    hold(3, KeyCode::X);
    hold(9, KeyCode::Escape);
    hold(8, KeyCode::Tab);
    hold(4, KeyCode::LeftShift);
    hold(10, KeyCode::LeftShift);
    // This button is read by its analog value and counts as the left mouse button once past half
    // way.
    if (pad.numButtons > 7 && pad.analogButton[7] > 0.5) f.mouseButtons[0] = true;
    break;  // the first pad plays
  }
}

}  // namespace ns
