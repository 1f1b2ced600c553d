/*
 * Reads one bound control through Input and converts it to and from its text name. The kind
 * selects which family of Input calls runs and code is the index within that family, so a binding
 * of no kind reads as not pressed. Keys borrow their names from InputScript, while mouse and pad
 * names sit in two tables here, indexed directly by code.
 */
#include "engine/input/InputBinding.h"

#include <cctype>

#include "engine/input/InputScript.h"

namespace ns {

namespace {

const char* const kMouseNames[] = {"MouseLeft", "MouseRight", "MouseMiddle"};
const char* const kPadNames[] = {"PadA",     "PadB",     "PadX",     "PadY",  "PadLB", "PadRB",
                                 "PadBack",  "PadStart", "PadGuide", "PadLS", "PadRS", "PadUp",
                                 "PadRight", "PadDown",  "PadLeft",  "PadLT", "PadRT"};
// This checks the count alone. The entries must also stand in PadButton order, since Name and
// Parse take the table index as the button's value.
static_assert(std::size(kPadNames) == size_t(PadButton::Count));

bool SameName(const std::string& a, const char* b) {
  const std::string bs = b;
  if (a.size() != bs.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(bs[i])))
      return false;
  return true;
}

}  // namespace

bool InputBinding::held() const {
  switch (kind) {
    case Kind::Key:
      return Input::GetKey(KeyCode(code));
    case Kind::Mouse:
      return Input::GetMouseButton(code);
    case Kind::Pad:
      return Input::GetPadButton(PadButton(code));
    default:
      return false;
  }
}

bool InputBinding::down() const {
  switch (kind) {
    case Kind::Key:
      return Input::GetKeyDown(KeyCode(code));
    case Kind::Mouse:
      return Input::GetMouseButtonDown(code);
    case Kind::Pad:
      return Input::GetPadButtonDown(PadButton(code));
    default:
      return false;
  }
}

bool InputBinding::up() const {
  switch (kind) {
    case Kind::Key:
      return Input::GetKeyUp(KeyCode(code));
    case Kind::Mouse:
      return Input::GetMouseButtonUp(code);
    case Kind::Pad:
      return Input::GetPadButtonUp(PadButton(code));
    default:
      return false;
  }
}

std::string InputBinding::Name() const {
  switch (kind) {
    case Kind::Key:
      return InputScript::KeyName(KeyCode(code));
    case Kind::Mouse:
      return code >= 0 && code < 3 ? kMouseNames[code] : "";
    case Kind::Pad:
      return code >= 0 && code < int(PadButton::Count) ? kPadNames[code] : "";
    default:
      return "";
  }
}

std::optional<InputBinding> InputBinding::Parse(const std::string& name) {
  // An empty name yields an engaged optional holding an unbound control, which callers can tell
  // apart from the nullopt of an unknown name.
  if (name.empty()) return InputBinding{};
  for (int i = 0; i < 3; ++i)
    if (SameName(name, kMouseNames[i])) return Mouse(i);
  for (int i = 0; i < int(PadButton::Count); ++i)
    if (SameName(name, kPadNames[i])) return Pad(PadButton(i));
  // Keys come last, after the mouse and pad tables; KeyFromName ignores case too, so "w" and "W"
  // give the same binding.
  const KeyCode k = InputScript::KeyFromName(name);
  if (k == KeyCode::None) return std::nullopt;
  return Key(k);
}

std::optional<InputBinding> InputBinding::AnyDown() {
  // If several controls go down in one frame, the first in scan order wins: keys by rising code,
  // then mouse, then pad.
  for (int k = 1; k < int(KeyCode::Count); ++k)
    if (Input::GetKeyDown(KeyCode(k))) return Key(KeyCode(k));
  for (int b = 0; b < 3; ++b)
    if (Input::GetMouseButtonDown(b)) return Mouse(b);
  for (int b = 0; b < int(PadButton::Count); ++b)
    if (Input::GetPadButtonDown(PadButton(b))) return Pad(PadButton(b));
  return std::nullopt;
}

}  // namespace ns
