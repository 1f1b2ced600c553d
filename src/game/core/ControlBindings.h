#pragma once
#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/InputBinding.h"

namespace ns {

// What the player does with the keyboard, the mouse or a gamepad in a level.
enum class PlayerAction {
  MoveForward,
  MoveBack,
  MoveLeft,
  MoveRight,
  Run,
  Interact,
  DrinkAW,
  Scanner,
  Pause,
  HideTips,
  Count
};
constexpr int kPlayerActions = int(PlayerAction::Count);

// Every action's controls: two keys or mouse buttons, and one gamepad button. Escape always
// pauses and goes back, and F11 switches full screen, so neither can be taken.
class ControlBindings {
 public:
  static constexpr int kSlots = 3;
  static constexpr int kPadSlot = 2;
  using Slots = std::array<InputBinding, kSlots>;
  std::array<Slots, kPlayerActions> slots{};

  static ControlBindings Defaults();
  // The name in the settings file ("moveForward") and the one the player reads.
  static const char* Id(PlayerAction a);
  static std::string Caption(PlayerAction a, bool rus);
  // The control as the player reads it: "W", "Shift", "ЛКМ", "Ⓐ".
  static std::string Caption(const InputBinding& b, bool rus);

  struct Result {
    bool ok = true;
    std::string rus, eng;  // why it was refused
  };
  // Puts b in the slot. Refused, with a message, when b is another action's, is kept by the
  // game (Escape, F11), or does not fit the slot (a pad button in a key slot or the reverse).
  // Already in the action's other slot, it moves here.
  Result Bind(PlayerAction a, int slot, const InputBinding& b);
  void Clear(PlayerAction a, int slot) { At(a, slot) = {}; }
  const InputBinding& Get(PlayerAction a, int slot) const { return slots[size_t(a)][size_t(slot)]; }
  // The action holding b, if any.
  bool FindOwner(const InputBinding& b, PlayerAction& owner, int& slot) const;
  static bool Reserved(const InputBinding& b);

  bool Held(PlayerAction a) const;
  bool Down(PlayerAction a) const;
  // Walking: the four actions plus the left stick, each axis in [-1, 1] (x right, y forward).
  Vector2 Move() const;

  bool operator==(const ControlBindings&) const = default;

 private:
  InputBinding& At(PlayerAction a, int slot) { return slots[size_t(a)][size_t(slot)]; }
};

}  // namespace ns
