#pragma once

namespace ns {

// The size of what the game draws into, in pixels; set by the backend, read by cameras, the
// interface and input alike.
class Screen {
 public:
  static inline int width = 1920;
  static inline int height = 1080;
  static inline bool fullScreen = false;
  static inline float dpi = 96;
};

}  // namespace ns
