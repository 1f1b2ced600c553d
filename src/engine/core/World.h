#pragma once
// The world's bookkeeping of live objects and components, delayed calls and routines, and what
// was destroyed and waits to be freed. Only the core's own sources include this; everything
// else goes through GameObject, Component, Engine and SceneManager.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"

namespace ns {

namespace detail {
inline uint64_t gHierarchyVersion = 1;  // see Transform::hierarchyVersion
}  // namespace detail

class World {
 public:
  static World& Get();

  // ---- Lifecycle: objects and components come in, wake, change state and are destroyed.
  GameObject* Adopt(std::unique_ptr<GameObject> go);  // a new object, given its id
  void Attach(Component* c);                          // a component just added to its object
  // While a builder runs, Awake waits until it returns (so it can wire fields first).
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }
  void ActivateTree(GameObject* go);    // became active in hierarchy
  void DeactivateTree(GameObject* go);  // became inactive in hierarchy
  void DestroyAtEndOfFrame(GameObject* go, float delaySeconds);
  void DestroyAtEndOfFrame(Component* c);
  void DestroyNow(GameObject* go);
  bool IsAlive(const GameObject* go) const { return go && alive_.count(go) != 0; }
  GameObject* LiveObject(ObjectId id) const;
  Component* LiveComponent(ObjectId id) const;
  const std::vector<GameObject*>& objects() const { return objects_; }  // live, creation order
  // The live objects carrying a tag other than "Untagged", in creation order; null when none has.
  const std::vector<GameObject*>* Tagged(const std::string& tag) const;
  void Retag(GameObject* go, const std::string& from);  // go's tag has just changed

  // ---- Scheduler: delayed and repeating calls, routines.
  void AddInvoke(Component* owner, const std::string& name, float delaySeconds, float repeatSeconds,
                 bool repeat, bool real, std::function<void()> fn);
  void CancelInvoke(const Component* owner, const std::string& name);
  void CancelInvokesOf(const Component* owner);
  // Any call of the owner, or only those of the name when one is given.
  bool IsInvoking(const Component* owner, const std::string* name) const;
  RoutineHandle StartRoutine(Component* owner, const std::string& name, Routine::Handle h);
  void StopRoutine(RoutineHandle id);
  void StopRoutine(const Component* owner, const std::string& name);
  void StopRoutinesOf(const Component* owner);
  bool IsRoutineRunning(RoutineHandle id) const;
  bool IsRoutineRunning(const Component* owner, const std::string& name) const;

  // ---- The frame's passes, in the order the engine runs them.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void RunInvokes();
  void RunRoutines();
  void EndOfFrame();  // deferred destroys, until nothing is pending

  // ---- Collection.
  void Collect();  // frees what was destroyed
  void Clear();    // destroys everything

 private:
  struct InvokeEntry {
    Component* owner;
    std::string name;
    double due;  // on the entry's clock
    float repeatSeconds;
    bool repeat;
    std::function<void()> fn;
    bool dead = false;
    bool real = false;  // unscaled clock
  };
  struct RoutineEntry {
    Component* owner;
    std::string name;
    RoutineHandle id;
    Routine::Handle h;
    bool running = false;
    bool dead = false;
  };
  struct DelayedDestroy {
    GameObject* go;
    double at;
  };

  void FlushAwake();
  void AwakeAndEnable(Component* c);
  void DestroyComponentNow(Component* c);
  void Resume(RoutineEntry& e);
  void Stop(RoutineEntry& e);

  std::vector<std::unique_ptr<GameObject>> owned_;  // live and destroyed-this-frame
  std::vector<GameObject*> objects_;                // live, creation order
  std::unordered_map<std::string, std::vector<GameObject*>> tagged_;  // see Tagged
  std::unordered_set<const GameObject*> alive_;
  std::unordered_map<ObjectId, GameObject*> liveObjects_;  // what a Ref resolves through
  std::unordered_map<ObjectId, Component*> liveComponents_;
  // The live components whose class has its own hook, in creation order.
  std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
  std::vector<std::unique_ptr<Component>> deadComps_;
  std::vector<Component*> pendingAwake_;
  std::vector<Component*> toStart_;  // awoken, not started yet
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<InvokeEntry> invokes_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  RoutineHandle nextRoutineId_ = 1;
  ObjectId nextId_ = 1;  // objects and components alike, never reused
  int buildDepth_ = 0;
  bool garbage_ = false;
  // Components waiting in toStart_ can start only once something is switched on or enabled or
  // a new one queues: what those counters were when a pass over them started nothing new.
  uint64_t startsQueued_ = 0;
  struct StartsSeen {
    uint64_t queued = 0, activation = 0, enabled = 0;
    bool operator==(const StartsSeen&) const = default;
  } startsIdle_;
};

}  // namespace ns
