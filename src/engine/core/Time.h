#pragma once

namespace ns {

// Frame timing. Written by the frame loop only; read by everyone.
struct Time {
  static inline float time = 0;       // scaled game time since start
  static inline float deltaTime = 0;  // scaled frame time (fixedDeltaTime in FixedUpdate)
  static inline float unscaledTime = 0;
  static inline float unscaledDeltaTime = 0;
  static inline double realtimeSinceStartup = 0;
  static inline float fixedDeltaTime = 0.02f;
  static inline float fixedTime = 0;
  static inline float timeScale = 1;
  static inline float maximumDeltaTime = 1.f / 3.f;
  static inline long long frameCount = 0;
  static inline bool inFixedStep = false;
  static void Reset();
};

}  // namespace ns
