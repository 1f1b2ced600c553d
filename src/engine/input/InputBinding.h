#pragma once
#include <optional>
#include <string>

#include "engine/input/Input.h"

namespace ns {

// One physical control an action can be bound to: a key, a mouse button or a gamepad button.
struct InputBinding {
  enum class Kind : uint8_t { None, Key, Mouse, Pad };
  Kind kind = Kind::None;
  int code = 0;

  static InputBinding Key(KeyCode k) { return {Kind::Key, int(k)}; }
  static InputBinding Mouse(int button) { return {Kind::Mouse, button}; }
  static InputBinding Pad(PadButton b) { return {Kind::Pad, int(b)}; }

  bool empty() const { return kind == Kind::None; }
  bool isPad() const { return kind == Kind::Pad; }
  bool held() const;
  bool down() const;
  bool up() const;

  // Stable names for files: "W", "LeftShift", "MouseLeft", "PadA", "PadLB"; "" for none.
  std::string Name() const;
  // Nothing for a name no control has; "" reads as no binding.
  static std::optional<InputBinding> Parse(const std::string& name);
  // What went down in this frame, pads last: a key, a mouse button or a pad button.
  static std::optional<InputBinding> AnyDown();

  bool operator==(const InputBinding&) const = default;
};

}  // namespace ns
