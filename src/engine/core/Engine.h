#pragma once
#include <functional>
#include <vector>

namespace ns {

// The frame loop. A backend (headless or desktop) calls Frame() once per displayed frame with
// the real time that passed. One frame:
//   1 poll input   2 physics steps (FixedUpdate, then PhysicsStep hooks: controllers, triggers)
//   3 Start, Update   4 delayed calls and routines   5 Animate hooks (animators, nav agents)
//   6 LateUpdate   7 Render hooks   8 deferred destroys, then a pending scene load
class Engine {
 public:
  enum class Phase { Input, PhysicsStep, Animate, Render, EndOfFrame };
  using Hook = std::function<void()>;
  // Modules register their work once; hooks of a phase run in registration order.
  static int AddHook(Phase phase, Hook hook);
  static void RemoveHook(int handle);

  static void Frame(double realDeltaSeconds);
  // Number of physics steps the last frame ran.
  static int lastFrameSteps();

  // Back to a clean world: destroys every object (survivors too), clears scheduled calls,
  // routines, time and scene registry, and puts the class-wide values kept with ClassState
  // back to their launch values. Module hooks stay. Tests call this between cases.
  static void Reset();

  // Called on Reset so that modules drop their state.
  static int AddResetHandler(Hook hook);

  static bool quitRequested();
  static void RequestQuit(int exitCode = 0);
  static int exitCode();
};

}  // namespace ns
