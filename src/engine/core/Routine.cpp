/*
 * Supplies the frame count and clocks that routine waits record, and logs an exception escaping a
 * routine instead of passing it to the resumer.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ns {

void Routine::promise_type::unhandled_exception() noexcept {
  Log::Error("A routine ended with an exception");
}

namespace detail {
long long CurrentFrame() { return Time::frameCount; }
double ScaledNow() { return Time::timeAsDouble; }
double RealNow() { return Time::realtimeSinceStartup; }
}  // namespace detail

}  // namespace ns
