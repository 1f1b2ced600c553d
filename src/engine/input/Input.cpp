/*
 * Turns what the input sources report into one frame that the getters read. Poll starts a new
 * frame from the held state of the last, lets the source and then the overlay alter it, works out
 * the edges against gPrev and picks the last used device before the frame ends up in gCur. Getters
 * thus give the same key and button answers from one Poll to the next. ScriptedInput is a source
 * whose coming frame is edited by code and handed over whole.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace ns {

namespace {
InputSource* gSource = nullptr;
InputSource* gOverlay = nullptr;
Input::FrameObserver gObserver;
InputFrame gCur, gPrev;
InputDevice gLastDevice = InputDevice::KeyboardMouse;
std::vector<Touch> gNoTouches;

bool Held(const InputFrame& f, KeyCode k) { return f.keys.test(static_cast<size_t>(k)); }
size_t Bit(KeyCode k) { return static_cast<size_t>(k); }
bool ValidButton(int b) { return b >= 0 && b < 3; }
float KeyAxis(KeyCode neg, KeyCode pos, KeyCode neg2, KeyCode pos2) {
  float v = 0;
  if (Held(gCur, pos) || Held(gCur, pos2)) v += 1;
  if (Held(gCur, neg) || Held(gCur, neg2)) v -= 1;
  return v;
}
float Clamp1(float v) { return v < -1 ? -1 : (v > 1 ? 1 : v); }
}  // namespace

// A key at 1 and a stick at 0.4 add up to 1.4 and are clamped to 1. An unknown name gives 0.
float Input::GetAxis(const std::string& name) {
  if (name == "Horizontal")
    return Clamp1(KeyAxis(KeyCode::A, KeyCode::D, KeyCode::LeftArrow, KeyCode::RightArrow) +
                  gCur.leftStick.x);
  if (name == "Vertical")
    return Clamp1(KeyAxis(KeyCode::S, KeyCode::W, KeyCode::DownArrow, KeyCode::UpArrow) +
                  gCur.leftStick.y);
  // At a deltaTime of 1/60 s a full stick adds 120 / 60 = 2 units, as much as 20 pixels of mouse
  // motion. With a deltaTime of 0 the stick adds nothing, while the mouse still counts.
  const float stick = Input::kStickLookPerSecond * Time::deltaTime;
  if (name == "Mouse X") return gCur.mouseDelta.x * 0.1f + gCur.rightStick.x * stick;
  if (name == "Mouse Y") return gCur.mouseDelta.y * 0.1f + gCur.rightStick.y * stick;
  if (name == "Mouse ScrollWheel") return gCur.scroll.y * 0.1f;
  return 0;
}

bool Input::GetKey(KeyCode k) { return Held(gCur, k) || gCur.keysDown.test(Bit(k)); }
bool Input::GetKeyDown(KeyCode k) { return gCur.keysDown.test(Bit(k)); }
bool Input::GetKeyUp(KeyCode k) { return gCur.keysUp.test(Bit(k)); }
bool Input::GetMouseButton(int b) {
  return ValidButton(b) && (gCur.mouseButtons[size_t(b)] || gCur.mouseDown[size_t(b)]);
}
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && gCur.mouseDown[size_t(b)]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && gCur.mouseUp[size_t(b)]; }
Vector2 Input::mousePosition() { return gCur.mousePosition; }
Vector2 Input::mouseScrollDelta() { return gCur.scroll; }
const std::vector<Touch>& Input::touches() { return gCur.touches; }
const std::string& Input::inputString() { return gCur.text; }
bool Input::GetPadButton(PadButton b) {
  return gCur.pad.test(size_t(b)) || gCur.padDown.test(size_t(b));
}
bool Input::GetPadButtonDown(PadButton b) { return gCur.padDown.test(size_t(b)); }
bool Input::GetPadButtonUp(PadButton b) { return gCur.padUp.test(size_t(b)); }
bool Input::gamepadConnected() { return gCur.padConnected; }
InputDevice Input::lastDevice() { return gLastDevice; }

bool Input::anyKeyDown() {
  // Starts at 1 to leave out KeyCode::None; gamepad buttons do not count.
  for (size_t i = 1; i < gCur.keysDown.size(); ++i)
    if (gCur.keysDown.test(i)) return true;
  for (int b = 0; b < 3; ++b)
    if (GetMouseButtonDown(b)) return true;
  return false;
}

void Input::SetSource(InputSource* s) { gSource = s; }
InputSource* Input::source() { return gSource; }
void Input::SetOverlay(InputSource* o) { gOverlay = o; }
InputSource* Input::overlay() { return gOverlay; }
void Input::SetObserver(FrameObserver o) { gObserver = std::move(o); }

namespace {
// Registered before main(), so input is polled ahead of every other input-phase hook and reset
// ahead of every other module, as the frame order promises.
const bool gRegistered = [] {
  Engine::AddHook(Engine::Phase::Input, [] { Input::Poll(); });
  Engine::AddResetHandler([] { Input::Reset(); });
  return true;
}();
}  // namespace

void Input::Poll() {
  gPrev = gCur;
  InputFrame next;
  // Held state carries over unless the source says otherwise.
  next.keys = gCur.keys;
  next.mouseButtons = gCur.mouseButtons;
  next.mousePosition = gCur.mousePosition;
  next.leftStick = gCur.leftStick;
  next.rightStick = gCur.rightStick;
  next.pad = gCur.pad;
  next.padConnected = gCur.padConnected;
  if (gSource) {
    gSource->Poll(next);
  } else {
    // Without a source the held state is dropped too, so keys held until now get their release
    // edge below.
    next = InputFrame();
  }
  if (gOverlay) gOverlay->Poll(next);
  // A change of the held state is an edge too, whatever the source listed.
  next.keysDown |= next.keys & ~gPrev.keys;
  // Or-ing keeps the edges a source listed itself: a tap is held in neither frame, so the
  // comparison alone would miss it.
  next.keysUp |= ~next.keys & gPrev.keys;
  next.padDown |= next.pad & ~gPrev.pad;
  next.padUp |= ~next.pad & gPrev.pad;
  bool mouseEdge = false;
  for (size_t b = 0; b < 3; ++b) {
    next.mouseDown[b] = next.mouseDown[b] || (next.mouseButtons[b] && !gPrev.mouseButtons[b]);
    next.mouseUp[b] = next.mouseUp[b] || (!next.mouseButtons[b] && gPrev.mouseButtons[b]);
    mouseEdge = mouseEdge || next.mouseDown[b];
  }
  // A pad that is only plugged in, or a mouse that drifts a pixel, does not change the tips.
  const bool stick = glm::length(next.leftStick) > 0.5f || glm::length(next.rightStick) > 0.5f;
  // If several devices were used in one frame, the gamepad beats keyboard and mouse, and a new
  // touch with an id of 0 or more beats both.
  if (next.padDown.any() || stick)
    gLastDevice = InputDevice::Gamepad;
  else if (next.keysDown.any() || mouseEdge || glm::length(next.mouseDelta) > 4)
    gLastDevice = InputDevice::KeyboardMouse;
  for (const Touch& t : next.touches)
    if (t.phase == TouchPhase::Began && t.fingerId >= 0) gLastDevice = InputDevice::Touch;
  // Published only now, so a source that calls the getters while polling still sees the last
  // frame.
  gCur = std::move(next);
  if (gObserver) gObserver(gCur, gPrev);
}

// Source, overlay and observer stay set. Both frames are emptied, so a key the source still
// reports as held counts as newly pressed at the next Poll.
void Input::Reset() {
  gCur = InputFrame();
  gPrev = InputFrame();
  gLastDevice = InputDevice::KeyboardMouse;
  Cursor::lockState = CursorLockMode::None;
  Cursor::visible = true;
}

const InputFrame& Input::current() { return gCur; }

void ScriptedInput::Poll(InputFrame& frame) {
  // Replaces the whole frame, the carried held state included: a key stays down until next is told
  // to release it.
  frame = next;
  // Motion and taps are per frame: what was queued is delivered once.
  next.keysDown.reset();
  next.keysUp.reset();
  next.padDown.reset();
  next.padUp.reset();
  next.mouseDown = next.mouseUp = {false, false, false};
  next.mouseDelta = Vector2(0);
  next.scroll = Vector2(0);
  next.text.clear();
  // Touches that ended are gone after one frame; the rest become stationary.
  std::erase_if(next.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : next.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2(0);
  }
}

void ScriptedInput::BeginTouch(int fingerId, Vector2 position) {
  std::erase_if(next.touches, [&](const Touch& t) { return t.fingerId == fingerId; });
  next.touches.push_back({fingerId, position, Vector2(0), TouchPhase::Began});
}

void ScriptedInput::MoveTouch(int fingerId, Vector2 position) {
  for (auto& t : next.touches)
    if (t.fingerId == fingerId) {
      // Several moves before a poll add up: from x 10 to 15 and then 22 gives a delta of 12. Began
      // is kept, so the game sees the touch start before it moves.
      t.deltaPosition += position - t.position;
      t.position = position;
      if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    }
}

void ScriptedInput::EndTouch(int fingerId, bool canceled) {
  for (auto& t : next.touches)
    if (t.fingerId == fingerId) t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

void ScriptedInput::SetAxes(float h, float v) {
  // Clearing all four first makes each call replace the last one. The values become plain key
  // states: (0.7, -0.3) holds D alone, and exactly 0.5 presses nothing.
  Release(KeyCode::A);
  Release(KeyCode::D);
  Release(KeyCode::W);
  Release(KeyCode::S);
  if (h > 0.5f) Press(KeyCode::D);
  if (h < -0.5f) Press(KeyCode::A);
  if (v > 0.5f) Press(KeyCode::W);
  if (v < -0.5f) Press(KeyCode::S);
}

}  // namespace ns
