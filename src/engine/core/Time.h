#pragma once

namespace ns {

// Frame timing. Written by the frame loop only; read by everyone.
//
// The engine keeps its clocks in double precision: a float that grows by += dt drifts by
// seconds within an hour at 60 fps. The float fields are what components read; the loop sets
// them from the double twins every frame, so they never accumulate error of their own.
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

  // The clocks themselves. Delayed calls, repeating calls, routine waits and the run limits go
  // by these.
  static inline double timeAsDouble = 0;
  static inline double unscaledTimeAsDouble = 0;
  static inline double fixedTimeAsDouble = 0;

  static void Reset();
};

}  // namespace ns
