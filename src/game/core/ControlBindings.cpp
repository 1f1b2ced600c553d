/*
 * Holds each player action's name, captions and default controls in one table, and reads, changes
 * and polls the live bindings built from it. Defaults copies the table into slots; Bind then
 * changes them one at a time, using Reserved and FindOwner to decide and Caption to word a
 * refusal. Held, Down and Move look only at slots, so a successful change counts from the next
 * call. An action's number is its index in both the table and slots.
 */
#include "game/core/ControlBindings.h"

namespace ns {

namespace {

struct ActionInfo {
  const char* id;
  const char* rus;
  const char* eng;
  InputBinding key1, key2, pad;
};

using B = InputBinding;
using K = KeyCode;
using P = PadButton;

// Rows follow the order of PlayerAction, because Id, Caption and Defaults index by the action's
// number. An empty {} means that the action has no second key by default.
const ActionInfo kActions[] = {
    {"moveForward", "Вперёд", "Forward", B::Key(K::W), B::Key(K::UpArrow), B::Pad(P::DpadUp)},
    {"moveBack", "Назад", "Back", B::Key(K::S), B::Key(K::DownArrow), B::Pad(P::DpadDown)},
    {"moveLeft", "Влево", "Left", B::Key(K::A), B::Key(K::LeftArrow), B::Pad(P::DpadLeft)},
    {"moveRight", "Вправо", "Right", B::Key(K::D), B::Key(K::RightArrow), B::Pad(P::DpadRight)},
    {"run", "Бег", "Run", B::Key(K::LeftShift), {}, B::Pad(P::LeftBumper)},
    {"interact", "Использовать", "Use", B::Key(K::E), B::Mouse(0), B::Pad(P::A)},
    {"drinkAlmondWater", "Миндальная вода", "Almond water", B::Key(K::Q), {}, B::Pad(P::X)},
    {"scanner", "Сканер", "Scanner", B::Key(K::X), {}, B::Pad(P::Y)},
    {"pause", "Пауза", "Pause", B::Key(K::Tab), {}, B::Pad(P::Start)},
    {"hideTips", "Скрыть подсказки", "Hide tips", B::Key(K::T), {}, B::Pad(P::Back)},
};
// Catches an action added without its row, but not two rows in the wrong order.
static_assert(std::size(kActions) == size_t(kPlayerActions));

// Looked up by a pad binding's code, so the order must be that of PadButton; the assert below
// checks only the count.
const char* const kPadCaptions[] = {"(A)",  "(B)",   "(X)",   "(Y)", "LB", "RB",
                                    "Back", "Start", "Guide", "LS",  "RS", "D↑",
                                    "D→",   "D↓",    "D←",    "LT",  "RT"};
static_assert(std::size(kPadCaptions) == size_t(PadButton::Count));

}  // namespace

// The three defaults land in slots 0, 1 and 2 in that order, which puts the pad button in
// kPadSlot.
ControlBindings ControlBindings::Defaults() {
  ControlBindings b;
  for (int i = 0; i < kPlayerActions; ++i)
    b.slots[size_t(i)] = {kActions[i].key1, kActions[i].key2, kActions[i].pad};
  return b;
}

const char* ControlBindings::Id(PlayerAction a) { return kActions[int(a)].id; }

std::string ControlBindings::Caption(PlayerAction a, bool rus) {
  return rus ? kActions[int(a)].rus : kActions[int(a)].eng;
}

std::string ControlBindings::Caption(const InputBinding& b, bool rus) {
  switch (b.kind) {
    case InputBinding::Kind::None:
      return "—";
    case InputBinding::Kind::Mouse: {
      static const char* const kRus[] = {"ЛКМ", "ПКМ", "СКМ"};
      static const char* const kEng[] = {"LMB", "RMB", "MMB"};
      // Codes 0 to 2 have captions; code 3, for example, gives "?" instead of reading past the
      // arrays.
      return b.code >= 0 && b.code < 3 ? (rus ? kRus[b.code] : kEng[b.code]) : "?";
    }
    case InputBinding::Kind::Pad:
      return b.code >= 0 && b.code < int(PadButton::Count) ? kPadCaptions[b.code] : "?";
    case InputBinding::Kind::Key:
      // Only keys get past this switch; the other kinds have returned by now.
      break;
  }
  switch (KeyCode(b.code)) {
    // Left modifiers go by the bare name and right ones name their side, so the two never read
    // alike.
    case K::LeftShift:
      return "Shift";
    case K::RightShift:
      return rus ? "Правый Shift" : "Right Shift";
    case K::LeftControl:
      return "Ctrl";
    case K::RightControl:
      return rus ? "Правый Ctrl" : "Right Ctrl";
    case K::LeftAlt:
      return "Alt";
    case K::RightAlt:
      return rus ? "Правый Alt" : "Right Alt";
    case K::Space:
      return rus ? "Пробел" : "Space";
    case K::Return:
      return "Enter";
    case K::UpArrow:
      return "↑";
    case K::DownArrow:
      return "↓";
    case K::LeftArrow:
      return "←";
    case K::RightArrow:
      return "→";
    case K::Minus:
      return "-";
    case K::Equals:
      return "=";
    case K::LeftBracket:
      return "[";
    case K::RightBracket:
      return "]";
    case K::Semicolon:
      return ";";
    case K::Apostrophe:
      return "'";
    case K::Comma:
      return ",";
    case K::Period:
      return ".";
    case K::Slash:
      return "/";
    case K::Backslash:
      return "\\";
    case K::BackQuote:
      return "`";
    default:
      return b.Name();
  }
}

bool ControlBindings::Reserved(const InputBinding& b) {
  return b == InputBinding::Key(KeyCode::Escape) || b == InputBinding::Key(KeyCode::F11);
}

bool ControlBindings::FindOwner(const InputBinding& b, PlayerAction& owner, int& slot) const {
  // Unused slots are empty too: without this check, under the defaults, an empty binding would be
  // found in Run's second slot.
  if (b.empty()) return false;
  for (int a = 0; a < kPlayerActions; ++a)
    for (int s = 0; s < kSlots; ++s)
      if (slots[size_t(a)][size_t(s)] == b) {
        owner = PlayerAction(a);
        slot = s;
        return true;
      }
  return false;
}

// The checks run before any slot is written, so a refusal leaves the bindings as they were.
ControlBindings::Result ControlBindings::Bind(PlayerAction a, int slot, const InputBinding& b) {
  Result r;
  // The one refusal without a message: rus and eng stay empty.
  if (int(a) < 0 || int(a) >= kPlayerActions || slot < 0 || slot >= kSlots) {
    r.ok = false;
    return r;
  }
  if (b.empty()) {
    Clear(a, slot);
    return r;
  }
  const std::string name = Caption(b, false), nameRus = Caption(b, true);
  if (Reserved(b)) {
    r = {false, nameRus + " занята игрой", name + " is kept by the game"};
    return r;
  }
  // Both sides must agree: a pad button for slot 0 compares true with false and is refused, as is
  // a key for slot 2.
  if (b.isPad() != (slot == kPadSlot)) {
    r = {false, slot == kPadSlot ? "Здесь — кнопка геймпада" : "Здесь — клавиша или кнопка мыши",
         slot == kPadSlot ? "This one takes a gamepad button"
                          : "This one takes a key or a mouse button"};
    return r;
  }
  // Has no value until FindOwner returns true, so it is read only inside that branch.
  PlayerAction owner;
  int ownerSlot = 0;
  if (FindOwner(b, owner, ownerSlot)) {
    if (owner != a) {
      r = {false, nameRus + " уже назначена: " + Caption(owner, true),
           name + " is already used for " + Caption(owner, false)};
      return r;
    }
    Clear(a, ownerSlot);
  }
  At(a, slot) = b;
  return r;
}

bool ControlBindings::Held(PlayerAction a) const {
  for (const InputBinding& b : slots[size_t(a)])
    if (b.held()) return true;
  return false;
}

bool ControlBindings::Down(PlayerAction a) const {
  for (const InputBinding& b : slots[size_t(a)])
    if (b.down()) return true;
  return false;
}

// Opposite actions held together cancel to 0. Keys and stick add up before the clamp: MoveRight
// with the stick at 0.5 makes 1.5, cut to 1. Each axis is clamped by itself, so forward and right
// together give (1, 1), which is longer than 1.
Vector2 ControlBindings::Move() const {
  auto axis = [&](PlayerAction neg, PlayerAction pos) {
    return (Held(pos) ? 1.f : 0.f) - (Held(neg) ? 1.f : 0.f);
  };
  const Vector2 stick = Input::current().leftStick;
  return {
      Mathf::Clamp(axis(PlayerAction::MoveLeft, PlayerAction::MoveRight) + stick.x, -1.f, 1.f),
      Mathf::Clamp(axis(PlayerAction::MoveBack, PlayerAction::MoveForward) + stick.y, -1.f, 1.f)};
}

}  // namespace ns
