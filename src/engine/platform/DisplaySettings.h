#pragma once
#include <optional>

namespace ns {

struct WindowSize {
  int width = 0, height = 0;
};

// What the player asked of the display. The desktop backend applies it every frame and reports
// the window's state back; other platforms leave the window alone.
struct DisplaySettings {
  // Frames per second at most: kSceneRate keeps each scene's own target, kUncapped none.
  static constexpr int kSceneRate = -1;
  static constexpr int kUncapped = 0;
  static inline int frameCap = kSceneRate;
  static inline bool vsync = true;

  // Requests for the window, taken (and cleared) by the backend.
  static inline std::optional<bool> fullscreenRequest;
  static inline std::optional<WindowSize> windowSizeRequest;
  // Reported by the backend: whether a window exists and its windowed size.
  static inline bool hasWindow = false;
  static inline WindowSize windowedSize{};

  // The rate to hold: the player's cap, else the scene's target (<= 0 is no limit).
  static int FrameRateLimit(int sceneTarget) {
    return frameCap == kSceneRate ? sceneTarget : frameCap;
  }

  static void ResetToStock() {
    frameCap = kSceneRate;
    vsync = true;
    fullscreenRequest.reset();
    windowSizeRequest.reset();
  }
};

}  // namespace ns
