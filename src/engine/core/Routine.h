#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/Coroutine.h"

namespace ns {

// A timed routine: a coroutine owned by a component and resumed by the frame loop.
// Write routines as member functions returning Routine; never as capturing lambdas.
//
//   Routine Foo::Blink() { for (;;) { co_await WaitSeconds(0.5f); Toggle(); } }
//   StartRoutine("Blink", Blink());
class Routine {
 public:
  enum class Wait { None, NextFrame, Scaled, Real, Until };
  struct promise_type {
    Wait wait = Wait::None;
    double wakeAt = 0;           // scaled or real time, per wait
    long long suspendFrame = 0;  // frame of the last suspension
    std::function<bool()> until;
    Routine get_return_object() {
      return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
    }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }
  Handle Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_{};
};

// Identifies a started routine; 0 is "none".
using RoutineHandle = uint64_t;

namespace detail {
long long CurrentFrame();
double ScaledNow();
double RealNow();
struct WaitAwaiter {
  Routine::Wait kind;
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.suspendFrame = CurrentFrame();
    if (kind == Routine::Wait::Scaled) p.wakeAt = ScaledNow() + seconds;
    if (kind == Routine::Wait::Real) p.wakeAt = RealNow() + seconds;
    p.until = std::move(until);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame.
inline detail::WaitAwaiter NextFrame() { return {Routine::Wait::NextFrame, 0, {}}; }
// Resume after s seconds of scaled game time (stands still at timeScale 0). Always at least one
// frame later.
inline detail::WaitAwaiter WaitSeconds(float s) { return {Routine::Wait::Scaled, s, {}}; }
// Resume after s seconds of real time (goes on while paused).
inline detail::WaitAwaiter WaitRealSeconds(float s) { return {Routine::Wait::Real, s, {}}; }
// Resume on the first frame (from the next one on) where pred() is true.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> pred) {
  return {Routine::Wait::Until, 0, std::move(pred)};
}

}  // namespace ns
