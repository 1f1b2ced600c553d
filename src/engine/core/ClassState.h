#pragma once
#include <functional>

namespace ns {

// The one reset point for class-wide values that outlive scenes: switches, flags, counters and
// frame stamps. A class lists its values once, beside their definitions, and the value each
// holds then (its launch value) is what a reset puts back:
//   const bool MenuPanel::classState_ = ClassState::Keep(escapeFrame_, keyFrame_);
// Engine::Reset runs every reset, so a test fixture that starts from a clean engine also starts
// from a launch's class-wide state, whatever the case before it changed.
class ClassState {
 public:
  template <class... T>
  static bool Keep(T&... values) {
    (Add([&values, launch = values] { values = launch; }), ...);
    return true;
  }
  // For state that is more than a value (a cache, a table to clear).
  static bool Add(std::function<void()> reset);
  static void ResetAll();
};

}  // namespace ns
