#include "engine/core/ClassState.h"

#include <vector>

namespace ns {

namespace {
// Filled while statics are initialised, so made on first use.
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

bool ClassState::Add(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void ClassState::ResetAll() {
  for (auto& reset : Resets()) reset();
}

}  // namespace ns
