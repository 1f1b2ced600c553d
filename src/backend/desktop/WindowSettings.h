#pragma once
#include <string>

#include "engine/platform/KeyValueStore.h"

namespace ns {

// Window size and fullscreen flag, kept between runs under a key of their own (never inside the
// game's saved record).
struct WindowSettings {
  static constexpr const char* kKey = "WINDOW";
  static constexpr int kMinSize = 320, kMaxSize = 16384;

  int width = 1280;
  int height = 720;
  bool fullscreen = false;

  // Missing or unreadable values give the defaults (a bad record is logged, never fatal).
  static WindowSettings Load(const KeyValueStore& store);
  // Writes and flushes; false when the store could not write.
  bool Save(KeyValueStore& store) const;
  std::string ToJson() const;
  bool operator==(const WindowSettings&) const = default;
};

}  // namespace ns
