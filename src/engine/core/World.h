#pragma once
// Internal bookkeeping of live objects, components, delayed calls and routines. Only the core's
// own sources include this.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"

namespace ns {

class World {
 public:
  static World& Get();

  struct InvokeEntry {
    Component* owner;
    std::string name;
    double next;
    float rate;
    bool repeat;
    std::function<void()> fn;
    bool dead = false;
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

  std::vector<std::unique_ptr<GameObject>> owned;  // live and destroyed-this-frame
  std::vector<GameObject*> objects;                // live, creation order
  std::unordered_set<const GameObject*> alive;
  std::unordered_map<ObjectId, GameObject*> liveObjects;  // what a Ref resolves through
  std::unordered_map<ObjectId, Component*> liveComponents;
  std::vector<Component*> comps;  // live, creation order
  std::vector<std::unique_ptr<Component>> deadComps;
  std::vector<Component*> pendingAwake;
  std::vector<Component*> toStart;  // awoken, not started yet
  std::vector<GameObject*> pendingDestroy;
  std::vector<Component*> pendingComponentDestroy;
  std::vector<DelayedDestroy> delayedDestroys;
  std::vector<InvokeEntry> invokes;
  std::vector<std::unique_ptr<RoutineEntry>> routines;
  RoutineHandle nextRoutineId = 1;
  uint64_t nextObjectId = 1;
  int buildDepth = 0;
  bool garbage = false;

  void BeginBuild() { ++buildDepth; }
  void EndBuild();
  void FlushAwake();
  void AwakeAndEnable(Component* c);
  void ActivateTree(GameObject* go);    // became active in hierarchy
  void DeactivateTree(GameObject* go);  // became inactive in hierarchy
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void StopRoutinesOf(Component* c);
  void CancelInvokesOf(Component* c);

  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void RunInvokes();
  void RunRoutines();
  void EndOfFrame();
  void Collect();  // frees what was destroyed
  void Clear();    // destroys everything
  void Resume(RoutineEntry& e);
};

}  // namespace ns
