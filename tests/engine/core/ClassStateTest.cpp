/*
 * Registers file-level variables and a callback with ClassState before any test runs, then checks
 * that Engine::Reset restores the values and calls the callback.
 */
#include "engine/core/ClassState.h"

#include "support/TestWorld.h"

namespace ns::test {
namespace {

int gLives = 3;
bool gRussian = false;
int gCacheResets = 0;
[[maybe_unused]] const bool kKept = ClassState::Keep(gLives, gRussian);
[[maybe_unused]] const bool kAdded = ClassState::Add([] { ++gCacheResets; });

TEST(ClassStateTest, AnEngineResetPutsKeptValuesBackToTheirLaunchValues) {
  gLives = 0;
  gRussian = true;
  // Earlier resets in the same process may have raised the counter, so only the difference is
  // checked.
  const int before = gCacheResets;
  Engine::Reset();
  EXPECT_EQ(gLives, 3) << "the value at launch, not a zero";
  EXPECT_FALSE(gRussian);
  EXPECT_EQ(gCacheResets, before + 1);
}

}  // namespace
}  // namespace ns::test
