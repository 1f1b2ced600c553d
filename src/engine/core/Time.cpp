/*
 * Puts the clocks, time scale and frame counter back to their starting values, float and double
 * twins together.
 */
#include "engine/core/Time.h"

namespace ns {

void Time::Reset() {
  time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = 0;
  realtimeSinceStartup = 0;
  timeAsDouble = unscaledTimeAsDouble = fixedTimeAsDouble = 0;
  fixedDeltaTime = 0.02f;
  timeScale = 1;
  maximumDeltaTime = 1.f / 3.f;
  frameCount = 0;
  inFixedStep = false;
}

}  // namespace ns
