/*
 * Plays key-framed clips on a hierarchy of transforms and switches between them by named bool
 * parameters. Once a frame a hook calls Advance on the enabled animators; it enters the default
 * state if there is none, tries the transitions, moves the clock, fires the events passed on the
 * way and writes the pose. The current state changes only in Play, which also bumps a serial
 * number. Event handlers may call back into the animator, so the code that runs them compares that
 * number afterwards and drops the old pass if it has changed.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ns {

namespace {

ComponentRegistry<Animator>& Active() {
  static ComponentRegistry<Animator> r;
  return r;
}

// Called from each OnEnable, but the flag lets the hook and the reset handler be added just once.
void EnsureModule() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Engine::AddHook(Engine::Phase::Animate, [] {
    const float dt = Time::deltaTime;
    Active().ForEach([dt](Animator* a) {
      if (a->isActiveAndEnabled()) a->Advance(dt);
    });
  });
  Engine::AddResetHandler([] { Active().Clear(); });
}

// Index of the last key at or before t (keys sorted by time).
template <class T>
size_t KeyBefore(const std::vector<Key<T>>& keys, float t) {
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Key<T>& k) { return v < k.time; });
  return it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
}

// The keys must be sorted and not empty. Times outside them hold the first or last value; between
// them the neighbours are mixed, so t = 1.5 between keys at 1 and 3 gives a fraction of 0.25. The
// two early returns guarantee that keys[i + 1] exists.
template <class T, class Mix>
T Sample(const std::vector<Key<T>>& keys, float t, Mix mix) {
  if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  const size_t i = KeyBefore(keys, t);
  const Key<T>& a = keys[i];
  const Key<T>& b = keys[i + 1];
  const float span = b.time - a.time;
  return mix(a.value, b.value, span > 0 ? (t - a.time) / span : 1.f);
}

}  // namespace

// The first state of that name wins. The pointer goes into the controller's own vector, so it must
// not be kept across a change to the states.
const AnimatorState* Animator::FindState(const std::string& name) const {
  if (!controller) return nullptr;
  for (const AnimatorState& s : controller->states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::Play(const std::string& state) {
  if (!FindState(state)) {
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), state) ==
        reportedMissing_.end()) {
      reportedMissing_.push_back(state);
      Log::Warning("Animator on '" + name() + "': no state '" + state + "'");
    }
    return;
  }
  // Playing the current state again restarts it. The pose is not written here but by the next
  // Advance or ApplyPose.
  current_ = state;
  time_ = 0;
  loops_ = 0;
  justStarted_ = true;
  finished_ = false;
  ++playSerial_;
}

// Transitions are tried at once, so the state may already have changed when this returns.
void Animator::SetBool(const std::string& name, bool v) {
  bools_[name] = v;
  EvaluateTransitions();
}

// A parameter that was never set reads as false, so a transition waiting for false can fire
// without any SetBool.
bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::EvaluateTransitions() {
  if (!controller) return;
  if (current_.empty() && !controller->defaultState.empty()) Play(controller->defaultState);
  // List order is priority: the first transition that matches is taken.
  for (const AnimatorTransition& t : controller->transitions) {
    if (!t.from.empty() && t.from != current_) continue;
    // Without this, a transition from any state would restart its own target every frame while its
    // parameter holds.
    if (t.to == current_) continue;
    if (GetBool(t.parameter) != t.value) continue;
    Play(t.to);
    return;  // one step per change; the new state's own transitions wait for the next frame
  }
}

// Whole loops plus the fraction of the present one: 0.5 s into the third loop of a 2 s clip gives
// 2.25. A finished clip reads 1.
float Animator::normalizedTime() const {
  const AnimatorState* s = FindState(current_);
  if (!s || !s->clip || s->clip->length <= 0) return finished_ ? 1.f : 0.f;
  if (finished_) return 1.f;
  return float(loops_) + time_ / s->clip->length;
}

bool Animator::isPlaying() const {
  const AnimatorState* s = FindState(current_);
  return s && s->clip && !finished_;
}

void Animator::RegisterEvent(const std::string& name, std::function<void()> handler) {
  // Several handlers may share a name; they are called in the order they were registered.
  if (handler) handlers_.emplace(name, std::move(handler));
}

void Animator::UnregisterEvent(const std::string& name) { handlers_.erase(name); }

void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom,
                          uint64_t serial) {
  for (const AnimationEvent& e : clip.events) {
    // The start is normally left out, so an event at 0.5 fires in the step from 0.4 to 0.5 and not
    // again in the one from 0.5 to 0.6. Including it lets events at time 0 fire when a clip or
    // loop begins.
    const bool inside =
        includeFrom ? (e.time >= from && e.time <= to) : (e.time > from && e.time <= to);
    if (!inside) continue;
    auto [lo, hi] = handlers_.equal_range(e.function);
    // Handlers may register others or restart the animator: call a copy of the current set.
    std::vector<std::function<void()>> calls;
    for (auto it = lo; it != hi; ++it) calls.push_back(it->second);
    for (auto& fn : calls) {
      fn();
      // Checked after each handler: once one has called Play, the remaining handlers and events of
      // the old pass are dropped.
      if (serial != playSerial_) return;
    }
  }
}

void Animator::Advance(float dt) {
  if (!controller) return;
  if (current_.empty()) {
    if (controller->defaultState.empty()) return;
    Play(controller->defaultState);
  }
  EvaluateTransitions();
  const AnimatorState* state = FindState(current_);
  if (!state || !state->clip) return;
  // Keep the clip alive even if a handler swaps the controller.
  std::shared_ptr<AnimationClip> clip = state->clip;
  const uint64_t serial = playSerial_;
  // Read before any handler runs, so a speed changed by an event counts from the next frame.
  const float rate = speed * state->speed;
  if (finished_) return;

  const float length = std::max(clip->length, 0.f);
  // A negative rate is clamped to zero: the clock stands still and does not run backwards.
  float remaining = std::max(dt * rate, 0.f);
  bool includeFrom = justStarted_;
  justStarted_ = false;
  // A very short looping clip at a high rate could wrap many times in one frame; beyond this
  // the extra loops are skipped rather than stalling the frame.
  int wraps = 0;
  // Each turn goes to the clip's end at most. In a 1 s loop at 0.9 with 0.3 to go, the first turn
  // fires events up to 1 and the second runs from 0 to 0.2.
  for (;;) {
    const float to = std::min(time_ + remaining, length);
    remaining -= to - time_;
    const float from = time_;
    time_ = to;
    // Frame times summed in floats land a hair short of the end; count that as the end.
    if (length - time_ < 1e-5f) time_ = length;
    FireEvents(*clip, from, time_, includeFrom, serial);
    if (serial != playSerial_) return;  // restarted or switched by a handler
    if (time_ < length) break;
    // A clip without length finishes even when set to loop, as it could never use up the remaining
    // time.
    if (!clip->loop || length <= 0) {
      finished_ = true;
      break;
    }
    time_ = 0;
    ++loops_;
    includeFrom = true;
    if (remaining <= 0 || ++wraps > 64) {
      justStarted_ = true;  // the new loop's events at time 0 fire on the next advance
      break;
    }
  }
  ApplyPose();
}

void Animator::ApplyPose() {
  const AnimatorState* state = FindState(current_);
  if (!state || !state->clip || !gameObject()) return;
  const AnimationClip& clip = *state->clip;
  // The size test also catches curves added to or removed from the same clip, keeping targets_ in
  // step with the index below.
  if (boundClip_.get() != &clip || boundHierarchy_ != Transform::hierarchyVersion() ||
      targets_.size() != clip.curves.size()) {
    boundClip_ = state->clip;
    boundHierarchy_ = Transform::hierarchyVersion();
    targets_.clear();
    for (const TransformCurve& c : clip.curves)
      targets_.push_back(c.path.empty() ? transform() : transform()->Find(c.path));
  }
  const float t = time_;
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    const TransformCurve& c = clip.curves[i];
    Transform* target = targets_[i];
    if (!target) continue;
    // Sample reads the first key, so empty lists must be kept from it.
    if (!c.position.empty())
      target->SetLocalPosition(
          Sample(c.position, t,
                 [](const Vector3& a, const Vector3& b, float f) { return a + (b - a) * f; }));
    if (!c.rotation.empty())
      target->SetLocalRotation(Sample(
          c.rotation, t,
          [](const Quaternion& a, const Quaternion& b, float f) { return Quat::Slerp(a, b, f); }));
    if (!c.scale.empty())
      target->SetLocalScale(Sample(
          c.scale, t, [](const Vector3& a, const Vector3& b, float f) { return a + (b - a) * f; }));
  }
}

void Animator::OnEnable() {
  EnsureModule();
  Active().Add(this);
  // An animator enabled again keeps its state and time and goes on from there.
  if (current_.empty() && controller && !controller->defaultState.empty())
    Play(controller->defaultState);
}

// Covers a controller assigned after OnEnable had already run.
void Animator::Start() {
  if (current_.empty() && controller && !controller->defaultState.empty())
    Play(controller->defaultState);
}

void Animator::OnDisable() { Active().Remove(this); }

void Animator::OnDestroy() {
  Active().Remove(this);
  // Frees whatever the handlers' closures hold.
  handlers_.clear();
}

}  // namespace ns
