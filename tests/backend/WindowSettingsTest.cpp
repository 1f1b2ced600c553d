/*
 * Saves window settings to an in-memory key-value store and loads them back, then feeds the loader
 * damaged records. Load gives usable settings in each of these cases.
 */
#include <gtest/gtest.h>

#include "backend/desktop/WindowSettings.h"

namespace ns::test {
namespace {

TEST(WindowSettingsTest, RoundTripsUnderItsOwnKeyAndLeavesTheGameRecordAlone) {
  MemoryKeyValueStore store;
  store.Set("GAME_DATA", "{\"gameMode\":1}");
  EXPECT_EQ(WindowSettings::Load(store), WindowSettings{});  // 1280x720 windowed

  WindowSettings s;
  s.width = 1600;
  s.height = 900;
  s.fullscreen = true;
  ASSERT_TRUE(s.Save(store));
  EXPECT_EQ(WindowSettings::Load(store), s);
  EXPECT_EQ(store.Get("GAME_DATA"), "{\"gameMode\":1}");
  EXPECT_TRUE(store.Has("WINDOW"));
}

TEST(WindowSettingsTest, BadRecordsFallBackToSaneValues) {
  struct Case {
    const char* stored;
    int width, height;
    bool fullscreen;
  };
  // Each field falls back by itself: a missing one or one of the wrong type takes its default, so
  // the last case keeps width 800 with height 720. Numbers out of range are clamped instead, 10 up
  // to kMinSize and 99999999 down to kMaxSize. A fullscreen of 1 is not a boolean and counts as
  // false.
  const Case cases[] = {
      {"not json", 1280, 720, false},
      {"[1,2]", 1280, 720, false},
      {"{\"width\":\"big\",\"height\":null,\"fullscreen\":1}", 1280, 720, false},
      {"{\"width\":10,\"height\":99999999}", WindowSettings::kMinSize, WindowSettings::kMaxSize,
       false},
      {"{\"width\":800,\"fullscreen\":true}", 800, 720, true},
  };
  for (const Case& c : cases) {
    MemoryKeyValueStore store;
    store.Set("WINDOW", c.stored);
    const WindowSettings s = WindowSettings::Load(store);
    EXPECT_EQ(s.width, c.width) << c.stored;
    EXPECT_EQ(s.height, c.height) << c.stored;
    EXPECT_EQ(s.fullscreen, c.fullscreen) << c.stored;
  }
}

}  // namespace
}  // namespace ns::test
