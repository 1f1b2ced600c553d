/*
 * Turns timed text lines into input and live input back into such lines. Parse builds a
 * time-sorted action list, the player applies the due actions on each Poll and merges the result
 * into the frame, and the recorder writes lines that the same parser accepts. InputSession owns
 * one player and one recorder, hooks them into Input as overlay and observer, and hands out frame
 * lengths. Player and recorder must agree on the pointer's start, on the flipped y axis and on the
 * order of events within a frame, or a replay drifts from its recording.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ns {

namespace {

// Several names may map to one key for reading: "Esc" and "Escape" both give KeyCode::Escape.
// KeyName scans from the top, so moving an alias above the main name changes what gets written.
struct KeyNameEntry {
  const char* name;
  KeyCode key;
};

// The first name of a key is the one recordings write.
const KeyNameEntry kKeyNames[] = {
    {"Space", KeyCode::Space},
    {"Return", KeyCode::Return},
    {"Enter", KeyCode::Return},
    {"Escape", KeyCode::Escape},
    {"Esc", KeyCode::Escape},
    {"Tab", KeyCode::Tab},
    {"Backspace", KeyCode::Backspace},
    {"LeftShift", KeyCode::LeftShift},
    {"Shift", KeyCode::LeftShift},
    {"RightShift", KeyCode::RightShift},
    {"LeftControl", KeyCode::LeftControl},
    {"RightControl", KeyCode::RightControl},
    {"LeftAlt", KeyCode::LeftAlt},
    {"RightAlt", KeyCode::RightAlt},
    {"Up", KeyCode::UpArrow},
    {"UpArrow", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"Left", KeyCode::LeftArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"Right", KeyCode::RightArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"Minus", KeyCode::Minus},
    {"Equals", KeyCode::Equals},
    {"LeftBracket", KeyCode::LeftBracket},
    {"RightBracket", KeyCode::RightBracket},
    {"Semicolon", KeyCode::Semicolon},
    {"Apostrophe", KeyCode::Apostrophe},
    {"Comma", KeyCode::Comma},
    {"Period", KeyCode::Period},
    {"Slash", KeyCode::Slash},
    {"Backslash", KeyCode::Backslash},
    {"BackQuote", KeyCode::BackQuote},
    {"CapsLock", KeyCode::CapsLock},
    {"Insert", KeyCode::Insert},
    {"Delete", KeyCode::Delete},
    {"Home", KeyCode::Home},
    {"End", KeyCode::End},
    {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},
};

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  // "\r" is in the set because getline leaves it on lines that end in CRLF. For "  ab " the first
  // kept index is 2 and the last is 3, so substr takes 3 - 2 + 1 = 2 characters.
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// '#' begins a comment at the start of a line or after a blank.
std::string StripComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  return line;
}

// Accepts the string only if the whole of it is one finite number: "1.5x" leaves *end at 'x' and
// fails, as do "inf" and an out-of-range value. out is untouched on failure.
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it on success, so a stale value would
  // reject good input.
  errno = 0;
  const float v = std::strtof(s.c_str(), &end);
  if (errno || *end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  // The bounds keep the narrowing to int exact, even where long is wider.
  if (errno || *end || v < -1000000 || v > 1000000) return false;
  out = int(v);
  return true;
}

// Nine significant digits bring any float back unchanged when read again, and 17 do the same for a
// double, so recorded values survive the trip through text.
std::string Num(double v, int digits = 9) {
  if (v == 0) v = 0;  // no "-0"
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

// Script pixels run down from the top; the engine's run up from the bottom.
Vector2 ToScript(Vector2 engine) { return {engine.x, float(Screen::height) - engine.y}; }

}  // namespace

// Patterned names are computed as offsets, which relies on the letters, digits, keypad digits and
// F keys each being consecutive in KeyCode. "3" and "Alpha3" both give Alpha0 + 3; other names
// fall through to the table, and an unknown one gives KeyCode::None.
KeyCode InputScript::KeyFromName(const std::string& name) {
  const std::string n = Lower(name);
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
  if (n.size() == 6 && n.rfind("alpha", 0) == 0 && n[5] >= '0' && n[5] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[5] - '0'));
  if (n.size() == 7 && n.rfind("keypad", 0) == 0 && n[6] >= '0' && n[6] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + (n[6] - '0'));
  // A lone "f" was already taken as the letter, so at least one character follows here. "F12"
  // parses as 12 and gives F1 + 11, while "F13" fails the range and ends as None.
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
    int f = 0;
    if (ParseInt(n.substr(1), f) && f >= 1 && f <= 12)
      return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (f - 1));
  }
  for (const auto& e : kKeyNames)
    if (Lower(e.name) == n) return e.key;
  return KeyCode::None;
}

// Gives the spelling that KeyFromName reads back to the same key: Alpha3 becomes "3" and F1 + 11
// becomes "F12". A key without a name gives "", which Record takes as a sign to skip it.
std::string InputScript::KeyName(KeyCode k) {
  const int i = static_cast<int>(k);
  if (k >= KeyCode::A && k <= KeyCode::Z) return std::string(1, char('A' + (i - int(KeyCode::A))));
  if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9)
    return std::string(1, char('0' + (i - int(KeyCode::Alpha0))));
  if (k >= KeyCode::F1 && k <= KeyCode::F12) return "F" + std::to_string(i - int(KeyCode::F1) + 1);
  if (k >= KeyCode::Keypad0 && k <= KeyCode::Keypad9)
    return "Keypad" + std::to_string(i - int(KeyCode::Keypad0));
  for (const auto& e : kKeyNames)
    if (e.key == k) return e.name;
  return "";
}

bool InputScript::Parse(const std::string& text, std::vector<InputAction>& out,
                        std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Clears out so that a failed parse hands back no partial script. Some callers pass error itself
  // as why; that works because the whole right-hand side is built before error is assigned.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    out.clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = Trim(StripComment(raw));
    if (line.empty()) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    InputAction a;
    a.line = lineNo;
    if (!ParseFloat(w[0], a.time) || a.time < 0)
      return fail("\"" + w[0] + "\" is not a time in seconds");
    if (w.size() < 2) return fail("an action must follow the time");
    const std::string verb = w[1];
    // Counts all words, the time included, so "0.5 key tap W" has 4. On a mismatch it leaves the
    // expected form in error for fail to prefix with the line number.
    auto needs = [&](size_t n, const char* form) {
      if (w.size() == n) return true;
      error = std::string("expected \"<seconds> ") + form + "\"";
      return false;
    };
    auto point = [&](size_t i, Vector2& p) {
      return ParseFloat(w[i], p.x) && ParseFloat(w[i + 1], p.y);
    };
    if (verb == "key") {
      if (!needs(4, "key down|up|tap <KeyName>")) return fail(error);
      if (w[2] == "down")
        a.kind = InputAction::Kind::KeyDown;
      else if (w[2] == "up")
        a.kind = InputAction::Kind::KeyUp;
      else if (w[2] == "tap")
        a.kind = InputAction::Kind::KeyTap;
      else
        return fail("a key goes down, up or tap, not \"" + w[2] + "\"");
      a.key = KeyFromName(w[3]);
      if (a.key == KeyCode::None) return fail("no key is named \"" + w[3] + "\"");
    } else if (verb == "mouse") {
      if (!needs(5, "mouse move <dx> <dy>\" or \"<seconds> mouse down|up|click <x> <y>"))
        return fail(error);
      if (w[2] == "move")
        a.kind = InputAction::Kind::MouseMove;
      else if (w[2] == "down")
        a.kind = InputAction::Kind::MouseDown;
      else if (w[2] == "up")
        a.kind = InputAction::Kind::MouseUp;
      else if (w[2] == "click")
        a.kind = InputAction::Kind::MouseClick;
      else
        return fail("the mouse can move, go down, up or click, not \"" + w[2] + "\"");
      if (!point(3, a.point)) return fail("expected two numbers of pixels");
    } else if (verb == "touch") {
      if (!needs(6, "touch begin|move|end <id> <x> <y>")) return fail(error);
      if (w[2] == "begin")
        a.kind = InputAction::Kind::TouchBegin;
      else if (w[2] == "move")
        a.kind = InputAction::Kind::TouchMove;
      else if (w[2] == "end")
        a.kind = InputAction::Kind::TouchEnd;
      else
        return fail("a touch can begin, move or end, not \"" + w[2] + "\"");
      if (!ParseInt(w[3], a.finger) || a.finger < 0)
        return fail("a finger id is a whole number from 0");
      if (!point(4, a.point)) return fail("expected two numbers of pixels");
    } else if (verb == "click-text") {
      // The label is the rest of the line, blanks inside it kept.
      const size_t at = line.find("click-text");
      a.text = Trim(line.substr(at + 10));
      if (a.text.empty()) return fail("click-text needs the label to click");
      a.kind = InputAction::Kind::ClickText;
    } else if (verb == "frame") {
      if (!needs(3, "frame <seconds>")) return fail(error);
      char* end = nullptr;
      errno = 0;
      // Read as a double rather than through ParseFloat, because RecordFrame writes 17 digits and
      // a float would lose some of them. The negated comparison also rejects NaN, which fails
      // every ordering test.
      a.frameSeconds = std::strtod(w[2].c_str(), &end);
      if (errno || *end || !(a.frameSeconds >= 0) || !std::isfinite(a.frameSeconds))
        return fail("a frame lasts a number of seconds from 0");
      a.kind = InputAction::Kind::Frame;
    } else {
      return fail("unknown action \"" + verb + "\"");
    }
    out.push_back(std::move(a));
  }
  // Poll stops at the first action that is not yet due, so the list must be in time order. The
  // sort is stable to keep lines with equal times in file order, which decides whether an up comes
  // before a down.
  std::stable_sort(out.begin(), out.end(),
                   [](const InputAction& x, const InputAction& y) { return x.time < y.time; });
  return true;
}

// ---- playing ----

InputScriptPlayer::InputScriptPlayer(std::vector<InputAction> actions) {
  for (auto& a : actions) {
    if (a.kind == InputAction::Kind::Frame)
      frames_.push_back(a.frameSeconds);
    else
      actions_.push_back(std::move(a));
  }
}

std::optional<double> InputScriptPlayer::TakeFrameSeconds() {
  if (nextFrame_ >= frames_.size()) return std::nullopt;
  return frames_[nextFrame_++];
}

// The flip is its own inverse, matching ToScript: with a screen height of 600, script y 50 becomes
// engine y 550 and back.
Vector2 InputScriptPlayer::ToEngine(Vector2 p) const { return {p.x, float(Screen::height) - p.y}; }

// Changes the player's held state and its pending edges; nothing reaches a frame until Poll copies
// them out. Held state lasts across frames, while edges are cleared after one.
void InputScriptPlayer::Apply(const InputAction& a) {
  using K = InputAction::Kind;
  const auto bit = static_cast<size_t>(a.key);
  auto takePointer = [&] {
    // The script's pointer starts at the top left corner, where the recorder assumes it.
    if (!ownsPointer_) pointer_ = ToEngine(Vector2(0));
    ownsPointer_ = true;
  };
  switch (a.kind) {
    case K::KeyDown:
      keys_.set(bit);
      keysDown_.set(bit);
      break;
    case K::KeyUp:
      keys_.reset(bit);
      keysUp_.set(bit);
      break;
    // A tap sets both edges and leaves keys_ alone, so the key shows as pressed and released in
    // one frame without being held.
    case K::KeyTap:
      keysDown_.set(bit);
      keysUp_.set(bit);
      break;
    case K::MouseMove: {
      takePointer();
      // The script's y runs down, so a move of (3, 4) becomes (3, -4). It feeds both motion_,
      // which ends up in mouseDelta, and the pointer's position; presses place the pointer without
      // adding motion.
      const Vector2 d(a.point.x, -a.point.y);
      motion_ += d;
      pointer_ += d;
      break;
    }
    case K::MouseDown:
      takePointer();
      pointer_ = ToEngine(a.point);
      button_ = buttonDown_ = true;
      break;
    case K::MouseUp:
      takePointer();
      pointer_ = ToEngine(a.point);
      button_ = false;
      buttonUp_ = true;
      break;
    case K::MouseClick:
      takePointer();
      pointer_ = ToEngine(a.point);
      buttonDown_ = buttonUp_ = true;
      break;
    case K::TouchBegin:
      // A finger id stands for one touch at a time, so a repeated begin replaces the earlier touch
      // instead of leaving two with the same id.
      std::erase_if(touches_, [&](const Touch& t) { return t.fingerId == a.finger; });
      touches_.push_back({a.finger, ToEngine(a.point), Vector2(0), TouchPhase::Began});
      break;
    case K::TouchMove:
    case K::TouchEnd:
      for (Touch& t : touches_) {
        if (t.fingerId != a.finger) continue;
        const Vector2 p = ToEngine(a.point);
        // Deltas add up over all moves applied before the next Poll. A touch from (10, 10) that
        // moves to (15, 10) and then (18, 10) reports (8, 0).
        t.deltaPosition += p - t.position;
        t.position = p;
        if (a.kind == K::TouchEnd)
          t.phase = TouchPhase::Ended;
        else if (t.phase != TouchPhase::Began)
          t.phase = TouchPhase::Moved;
      }
      break;
    case K::ClickText: {
      // With no finder installed the label counts as a miss, just like one that was not found. A
      // miss is logged and counted, and the pointer is left alone.
      std::optional<Vector2> at = findLabel ? findLabel(a.text) : std::nullopt;
      if (!at) {
        ++misses_;
        Log::Error("Input script line " + std::to_string(a.line) + ": no button reads \"" + a.text +
                   "\"");
        break;
      }
      takePointer();
      // findLabel already answers in engine pixels, so this point is not flipped.
      pointer_ = *at;
      buttonDown_ = buttonUp_ = true;
      break;
    }
    case K::Frame:
      break;
  }
}

// Applies all actions due by now, then adds the script's state to what the frame already holds.
// Keys, buttons, motion and touches are merged with the active source, but the pointer is replaced
// once the script has used it.
void InputScriptPlayer::Poll(InputFrame& frame) {
  const float now = Time::unscaledTime;
  while (next_ < actions_.size() && actions_[next_].time <= now) Apply(actions_[next_++]);

  frame.keys |= keys_;
  frame.keysDown |= keysDown_;
  frame.keysUp |= keysUp_;
  // Edges belong to one frame only; left set, they would report the same press again on the next
  // Poll.
  keysDown_.reset();
  keysUp_.reset();
  if (button_) frame.mouseButtons[0] = true;
  frame.mouseDown[0] = frame.mouseDown[0] || buttonDown_;
  frame.mouseUp[0] = frame.mouseUp[0] || buttonUp_;
  buttonDown_ = buttonUp_ = false;
  if (ownsPointer_) frame.mousePosition = pointer_;
  frame.mouseDelta += motion_;
  motion_ = Vector2(0);

  frame.touches.insert(frame.touches.end(), touches_.begin(), touches_.end());
  // Ended touches are dropped only after being copied into the frame, so their end is seen exactly
  // once. The survivors turn Stationary with no delta until another action moves them.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2(0);
  }
}

// ---- recording ----

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& path,
                                                   const std::string& header, std::string& error) {
  // Mode "w" empties an existing file.
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot write " + path;
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<InputRecorder> r(new InputRecorder(f));
  // The header goes out as given; it has to consist of comment or action lines for Parse to accept
  // the file later.
  if (!header.empty()) std::fputs(header.c_str(), f);
  return r;
}

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

void InputRecorder::Flush() {
  if (file_) std::fflush(file_);
}

void InputRecorder::Line(const std::string& action) {
  // The stamp reloads as the same float, so on replay Poll's time <= now test passes at the same
  // clock reading.
  const std::string s = Num(Time::unscaledTime) + " " + action + "\n";
  std::fputs(s.c_str(), file_);
}

// Must run before the clock advances, since it adds the coming length to the current time to get
// the reading that frame will have.
void InputRecorder::RecordFrame(double seconds) {
  const std::string s =
      Num(Time::unscaledTime + float(seconds)) + " frame " + Num(seconds, 17) + "\n";
  std::fputs(s.c_str(), file_);
}

// Writes lines only for changes: motion, key and button edges, and touch phases. Anything merely
// held needs none, because the player keeps it until the matching up or end.
void InputRecorder::Record(const InputFrame& f, const InputFrame&) {
  const long before = std::ftell(file_);
  if (!started_) {
    // With a height of 600 this is (0, 600). A first mouse position of (100, 550) gives a
    // difference of (100, -50), written as "mouse move 100 50".
    lastPointer_ = {0, float(Screen::height)};  // a replay's pointer starts top left
    started_ = true;
  }
  // Motion first: the pointer is where it is before any press of this frame lands.
  Vector2 d =
      Cursor::lockState == CursorLockMode::Locked ? f.mouseDelta : f.mousePosition - lastPointer_;
  if (d != Vector2(0)) {
    Line("mouse move " + Num(d.x) + " " + Num(-d.y));
    lastPointer_ += d;
  }
  for (size_t i = 1; i < f.keys.size(); ++i) {
    const bool down = f.keysDown.test(i), up = f.keysUp.test(i), held = f.keys.test(i);
    if (!down && !up) continue;
    const std::string name = InputScript::KeyName(static_cast<KeyCode>(i));
    if (name.empty()) continue;
    // Both edges with the key not held is a tap. If it is held at the end, it was released and
    // pressed again, so the up must be written first; the other order would replay as released.
    if (down && up && !held) {
      Line("key tap " + name);
    } else {
      if (up) Line("key up " + name);
      if (down) Line("key down " + name);
    }
  }
  {
    const bool down = f.mouseDown[0], up = f.mouseUp[0], held = f.mouseButtons[0];
    if (down || up) {
      const Vector2 p = ToScript(f.mousePosition);
      const std::string at = " " + Num(p.x) + " " + Num(p.y);
      if (down && up && !held) {
        Line("mouse click" + at);
      } else {
        if (up) Line("mouse up" + at);
        if (down) Line("mouse down" + at);
      }
      // Where a replay's pointer lands after reading the line back.
      lastPointer_ = {std::strtof(Num(p.x).c_str(), nullptr),
                      float(Screen::height) - std::strtof(Num(p.y).c_str(), nullptr)};
    }
  }
  for (const Touch& t : f.touches) {
    // Parse refuses negative finger ids, so writing one would make the whole recording unreadable.
    if (t.fingerId < 0) continue;
    const Vector2 p = ToScript(t.position);
    const std::string rest = " " + std::to_string(t.fingerId) + " " + Num(p.x) + " " + Num(p.y);
    const bool known = std::find(fingers_.begin(), fingers_.end(), t.fingerId) != fingers_.end();
    switch (t.phase) {
      case TouchPhase::Began:
        Line("touch begin" + rest);
        if (!known) fingers_.push_back(t.fingerId);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        // A finger first met in mid-touch, such as one already down when recording began, needs a
        // begin line, since the player ignores moves of fingers it does not hold.
        if (!known) {
          Line("touch begin" + rest);
          fingers_.push_back(t.fingerId);
        } else if (t.phase == TouchPhase::Moved) {
          Line("touch move" + rest);
        }
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // A finger that came and went between two frames still touched once.
        if (!known) Line("touch begin" + rest);
        Line("touch end" + rest);
        std::erase(fingers_, t.fingerId);
        break;
    }
  }
  // The file position tells whether this frame wrote anything, so idle frames skip the flush.
  // Frame-length lines written earlier stay buffered until a later flush or the close.
  if (std::ftell(file_) != before) Flush();
}

// ---- the run's session ----

namespace {
std::unique_ptr<InputScriptPlayer> gPlayer;
std::unique_ptr<InputRecorder> gRecorder;
bool gRecordFrames = false;
// 64 * 1048576 = 67108864 bytes; a script of exactly this size still passes.
constexpr size_t kMaxScriptBytes = 64u << 20;
}  // namespace

bool InputSession::LoadScript(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string text;
  char buf[65536];
  // The last read usually comes up short and fails, yet its bytes count: a file of 70000 bytes
  // arrives as 65536 and then 4464, and the loop ends when gcount is 0.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, size_t(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
      error = path + " is larger than 64 MB";
      return false;
    }
  }
  std::vector<InputAction> actions;
  if (!InputScript::Parse(text, actions, error)) {
    error = path + ": " + error;
    return false;
  }
  // Reached only after a successful parse, so a failed load leaves any earlier player and its
  // overlay in place. Input gets a bare pointer; gPlayer keeps ownership.
  gPlayer = std::make_unique<InputScriptPlayer>(std::move(actions));
  Input::SetOverlay(gPlayer.get());
  return true;
}

bool InputSession::StartRecording(const std::string& path, const std::string& header,
                                  std::string& error) {
  gRecorder = InputRecorder::Open(path, header, error);
  if (!gRecorder) return false;
  // The observer looks up gRecorder on each call instead of capturing it, so it does nothing if a
  // later StartRecording fails and leaves gRecorder null.
  Input::SetObserver([](const InputFrame& f, const InputFrame& prev) {
    if (gRecorder) gRecorder->Record(f, prev);
  });
  return true;
}

void InputSession::SetRecordFrameLengths(bool on) { gRecordFrames = on; }

// Call it once per frame, as each call uses up one recorded length. The replayed length is chosen
// before recording, so a recording made during a replay stores the length actually run.
double InputSession::FrameSeconds(double measured) {
  double dt = measured;
  if (gPlayer)
    if (auto recorded = gPlayer->TakeFrameSeconds()) dt = *recorded;
  if (gRecorder && gRecordFrames) gRecorder->RecordFrame(dt);
  return dt;
}

InputScriptPlayer* InputSession::player() { return gPlayer.get(); }

void InputSession::End() {
  if (gRecorder) {
    // The observer is detached before the recorder goes; destroying the recorder closes the file,
    // which writes out what is still buffered.
    Input::SetObserver(nullptr);
    gRecorder.reset();
  }
  if (gPlayer) {
    // The overlay is cleared only if it is still this player, so one installed since by other code
    // stays. This has to happen before the reset, or Input would keep a dangling pointer.
    if (Input::overlay() == gPlayer.get()) Input::SetOverlay(nullptr);
    gPlayer.reset();
  }
  gRecordFrames = false;
}

}  // namespace ns
