#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace ns {

template <class T>
struct Key {
  float time;
  T value;
};

// Key-framed local pose of one child transform (path relative to the animator's object; empty
// for the object itself). Empty key lists leave that property alone.
struct TransformCurve {
  std::string path;
  std::vector<Key<Vector3>> position;
  std::vector<Key<Quaternion>> rotation;
  std::vector<Key<Vector3>> scale;
};

struct AnimationEvent {
  float time;
  std::string function;  // the handler's registered name
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<TransformCurve> curves;
  std::vector<AnimationEvent> events;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1;
};

// When the bool parameter has the given value, move from one state to another (from "" = any).
struct AnimatorTransition {
  std::string from, to, parameter;
  bool value = true;
};

struct AnimatorController {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;
};

class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> controller;
  float speed = 1;

  // From the start; a state the controller does not have is reported once and ignored.
  void Play(const std::string& state);
  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  const std::string& currentState() const { return current_; }
  float normalizedTime() const;
  bool IsInState(const std::string& s) const { return current_ == s; }

  // Handlers of animation events, registered by name by components on the same object.
  void RegisterEvent(const std::string& name, std::function<void()> handler);

  // Removes every handler registered under the name.
  void UnregisterEvent(const std::string& name);

  // True while the current state's clip runs (a looping clip always runs).
  bool isPlaying() const;
  // Seconds into the current loop of the current state.
  float stateTime() const { return time_; }
  const AnimatorState* FindState(const std::string& name) const;

  // Advanced once per frame by the module (scaled frame time).
  void Advance(float dt);
  // Writes the pose of the current state at its current time to the animated transforms.
  void ApplyPose();

  void Start() override;  // enters the controller's default state if nothing was played
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom,
                  uint64_t serial);
  void EvaluateTransitions();

  std::string current_;
  float time_ = 0;
  int loops_ = 0;
  bool justStarted_ = false;  // events at time 0 fire on the first advance
  bool finished_ = false;     // a non-looping clip reached its end; its last pose stays
  uint64_t playSerial_ = 0;   // bumped by Play, so a handler that restarts ends the old pass
  std::vector<std::string> reportedMissing_;
  std::map<std::string, bool> bools_;
  std::multimap<std::string, std::function<void()>> handlers_;
  // The transforms the bound clip's curves animate, found by path once and again only when
  // another clip plays or the hierarchy changes shape.
  std::shared_ptr<const AnimationClip> boundClip_;  // held, so its address is not reused
  uint64_t boundHierarchy_ = 0;
  std::vector<Transform*> targets_;
};

}  // namespace ns
