/*
 * Runs the frame loop and holds its shared state: hooks, reset handlers, the physics accumulator
 * and the quit request. Frame advances the clocks first, then runs whole physics steps, updates,
 * hooks and cleanup in a fixed order. Time left over from physics carries into the next frame.
 * Reset clears the world and the clocks before it calls the handlers, so these run against an
 * emptied world.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/ClassState.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace ns {

namespace {
struct HookEntry {
  int handle;
  Engine::Phase phase;
  Engine::Hook hook;
};
std::vector<HookEntry>& Hooks() {
  static std::vector<HookEntry> h;
  return h;
}
std::vector<std::pair<int, Engine::Hook>>& ResetHandlers() {
  static std::vector<std::pair<int, Engine::Hook>> r;
  return r;
}
int gNextHandle = 1;
double gAccumulator = 0;
int gLastSteps = 0;
bool gQuit = false;
int gExit = 0;

void RunPhase(Engine::Phase p) {
  // Copy: a hook may register another.
  auto hooks = Hooks();
  for (auto& h : hooks)
    if (h.phase == p) h.hook();
}
}  // namespace

int Engine::AddHook(Phase phase, Hook hook) {
  // Hooks and reset handlers draw from one counter, so a handle is unique across both and
  // RemoveHook can search both lists.
  Hooks().push_back({gNextHandle, phase, std::move(hook)});
  return gNextHandle++;
}
void Engine::RemoveHook(int handle) {
  std::erase_if(Hooks(), [&](const HookEntry& e) { return e.handle == handle; });
  std::erase_if(ResetHandlers(), [&](const auto& e) { return e.first == handle; });
}
int Engine::AddResetHandler(Hook hook) {
  ResetHandlers().push_back({gNextHandle, std::move(hook)});
  return gNextHandle++;
}
int Engine::lastFrameSteps() { return gLastSteps; }

void Engine::Frame(double realDt) {
  auto& w = World::Get();
  if (realDt < 0) realDt = 0;
  ++Time::frameCount;
  Time::realtimeSinceStartup += realDt;
  Time::unscaledDeltaTime = float(realDt);
  Time::unscaledTimeAsDouble += realDt;
  Time::unscaledTime = float(Time::unscaledTimeAsDouble);
  // Only game time is capped and scaled: a 0.5 s hitch with a cap of 0.1 and a scale of 0.5
  // advances it 0.05 s, while the unscaled clocks take all 0.5.
  double dt = std::min(realDt, double(Time::maximumDeltaTime)) * double(Time::timeScale);
  Time::deltaTime = float(dt);
  Time::timeAsDouble += dt;
  Time::time = float(Time::timeAsDouble);

  // 1. input (the input module's poll is the first hook of this phase)
  RunPhase(Phase::Input);

  // 2. physics steps, each a FixedUpdate pass then the physics hooks
  w.RunStarts();
  gAccumulator += dt;
  gLastSteps = 0;
  const double fixed = Time::fixedDeltaTime;
  if (fixed > 0) {
    // With fixed 0.02 and 0.05 accumulated, two steps run and 0.01 stays. The tolerance lets a sum
    // that rounding left just short of a step still count; the tiny negative rest is zeroed below.
    while (gAccumulator + 1e-9 >= fixed) {
      gAccumulator -= fixed;
      Time::fixedTimeAsDouble += fixed;
      Time::fixedTime = float(Time::fixedTimeAsDouble);
      ++gLastSteps;
      Time::inFixedStep = true;
      Time::deltaTime = float(fixed);
      w.RunFixedUpdate();
      RunPhase(Phase::PhysicsStep);
      Time::inFixedStep = false;
      Time::deltaTime = float(dt);
    }
    if (gAccumulator < 0) gAccumulator = 0;
  }

  // 3. Start, Update
  w.RunStarts();
  w.RunUpdate();
  // 4. delayed calls and routines
  w.RunInvokes();
  w.RunRoutines();
  // 5. animators, nav agents
  RunPhase(Phase::Animate);
  // 6. LateUpdate
  w.RunLateUpdate();
  // 7. render
  RunPhase(Phase::Render);
  // 8. end of frame
  w.EndOfFrame();
  RunPhase(Phase::EndOfFrame);
  w.Collect();
  SceneManager::ProcessPendingLoad();
}

void Engine::Reset() {
  World::Get().Clear();
  SceneManager::ClearRegistry();
  Time::Reset();
  gAccumulator = 0;
  gLastSteps = 0;
  gQuit = false;
  gExit = 0;
  auto handlers = ResetHandlers();
  for (auto& [h, fn] : handlers) fn();
  // Runs last, so kept values end at their launch state even if a handler changed them.
  ClassState::ResetAll();
}

bool Engine::quitRequested() { return gQuit; }
void Engine::RequestQuit(int code) {
  gQuit = true;
  gExit = code;
}
int Engine::exitCode() { return gExit; }

}  // namespace ns
