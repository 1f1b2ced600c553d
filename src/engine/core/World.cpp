/*
 * Owns the adopted game objects and drives them and their components from creation to freeing.
 * Adopt and Attach enter them in the id tables and hook lists; Awake then runs at once, or when
 * the outermost EndBuild flushes the queue. Awoken components wait in toStart_ for RunStarts, and
 * the update passes skip those not started. Destruction takes two steps: DestroyNow runs the
 * handlers and sets destroyed_, while memory and list entries stay until Collect. The update
 * passes walk their lists by a size read beforehand, so Collect must not run inside one.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace ns {

World& World::Get() {
  // Never destroyed: at exit the objects' destructors would reach module statics (the physics
  // world, the render registries) that may already be gone. Whoever wants the world torn down
  // calls Engine::Reset() while everything still exists.
  static World& w = *new World;
  return w;
}

namespace detail {
const std::vector<GameObject*>& AllObjects() { return World::Get().objects(); }
GameObject* LiveObject(ObjectId id) { return World::Get().LiveObject(id); }
Component* LiveComponent(ObjectId id) { return World::Get().LiveComponent(id); }
}  // namespace detail

// ---------------------------------------------------------------- Lifecycle

GameObject* World::Adopt(std::unique_ptr<GameObject> g) {
  g->id_ = nextId_++;
  ++detail::gStructureVersion;
  GameObject* raw = g.get();
  owned_.push_back(std::move(g));
  objects_.push_back(raw);
  alive_.insert(raw);
  liveObjects_.emplace(raw->id_, raw);
  return raw;
}

// The component is in the tables before its Awake runs, so Awake can already find it by id. On an
// inactive object outside a build nothing more happens here; ActivateTree wakes it later.
void World::Attach(Component* c) {
  c->id_ = nextId_++;
  ++detail::gStructureVersion;
  liveComponents_.emplace(c->id_, c);
  if (c->frameHooks_ & kFixedUpdateHook) fixedUpdates_.push_back(c);
  if (c->frameHooks_ & kUpdateHook) updates_.push_back(c);
  if (c->frameHooks_ & kLateUpdateHook) lateUpdates_.push_back(c);
  if (buildDepth_ > 0)
    pendingAwake_.push_back(c);
  else if (c->go_->activeInHierarchy())
    AwakeAndEnable(c);
}

GameObject* World::LiveObject(ObjectId id) const {
  auto it = liveObjects_.find(id);
  return it == liveObjects_.end() ? nullptr : it->second;
}
const std::vector<GameObject*>* World::Tagged(const std::string& tag) const {
  auto it = tagged_.find(tag);
  return it == tagged_.end() ? nullptr : &it->second;
}

void World::Retag(GameObject* go, const std::string& from) {
  if (go->id_ == 0) return;  // not adopted yet
  if (from != ObjectTag::kUntagged)
    if (auto it = tagged_.find(from); it != tagged_.end()) std::erase(it->second, go);
  if (go->tag == ObjectTag::kUntagged) return;
  // Ids grow with creation, so ordering by id keeps each list in the order of objects_.
  auto& list = tagged_[go->tag];
  // With ids 3, 7 and 9 in the list, tagging object 5 inserts it before 7, though it got the tag
  // last.
  list.insert(std::upper_bound(list.begin(), list.end(), go->id_,
                               [](ObjectId id, const GameObject* g) { return id < g->id_; }),
              go);
}

Component* World::LiveComponent(ObjectId id) const {
  auto it = liveComponents_.find(id);
  return it == liveComponents_.end() ? nullptr : it->second;
}

void World::DestroyAtEndOfFrame(GameObject* go, float delaySeconds) {
  if (delaySeconds > 0)
    delayedDestroys_.push_back({go, Time::timeAsDouble + double(delaySeconds)});
  else
    pendingDestroy_.push_back(go);
}
void World::DestroyAtEndOfFrame(Component* c) { pendingComponentDestroy_.push_back(c); }

void World::EndBuild() {
  // Nested builds only count down; the outermost one wakes everything they queued.
  if (--buildDepth_ == 0) FlushAwake();
}

void World::FlushAwake() {
  // Awake for every new component first, then OnEnable, object by object.
  while (!pendingAwake_.empty()) {
    std::vector<Component*> batch;
    // Swapped out first: an Awake that runs a build of its own fills and flushes pendingAwake_
    // while this batch is still being walked.
    batch.swap(pendingAwake_);
    for (Component* c : batch) {
      // A component on an inactive object leaves the queue without waking, and ActivateTree picks
      // it up when the object is switched on. One already woken by an activation during the build
      // is passed over.
      if (c->destroyed_ || c->awoken_ || !c->go_->activeInHierarchy()) continue;
      c->awoken_ = true;
      toStart_.push_back(c);
      ++startsQueued_;
      c->Awake();
    }
    for (Component* c : batch) {
      // Everything is tested again, because any Awake in the batch may have destroyed, disabled or
      // already enabled this component.
      if (c->destroyed_ || !c->awoken_ || !c->enabled_ || c->enableNotified_ ||
          !c->go_->activeInHierarchy())
        continue;
      c->enableNotified_ = true;
      c->OnEnable();
    }
  }
}

// Serves the first activation and later ones: an awoken component skips to OnEnable. A disabled
// one still gets Awake and a place in toStart_, but no OnEnable.
void World::AwakeAndEnable(Component* c) {
  if (!c->awoken_) {
    c->awoken_ = true;
    toStart_.push_back(c);
    ++startsQueued_;
    c->Awake();
  }
  if (!c->destroyed_ && c->enabled_ && !c->enableNotified_ && c->go_->activeInHierarchy()) {
    c->enableNotified_ = true;
    c->OnEnable();
  }
}

// The root is always taken (it is the object whose state changes); below it, onlyActiveSelf
// skips subtrees that stay inactive on their own.
static void CollectTree(GameObject* go, std::vector<GameObject*>& out, bool onlyActiveSelf,
                        bool isRoot = true) {
  if (!isRoot && onlyActiveSelf && !go->activeSelf()) return;
  out.push_back(go);
  for (Transform* ch : go->transform().children())
    CollectTree(ch->gameObject(), out, onlyActiveSelf, false);
}

void World::ActivateTree(GameObject* root) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree, true);
  for (GameObject* g : tree) {
    std::vector<Component*> cs;
    for (auto& c : g->components()) cs.push_back(c.get());
    for (Component* c : cs)
      if (!c->destroyed_ && g->activeInHierarchy()) AwakeAndEnable(c);
  }
}

// Subtrees switched off on their own are skipped, since this change does not affect them. Routines
// end here for good, but delayed calls are kept and still fire on an inactive object.
void World::DeactivateTree(GameObject* root) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree, true);
  for (GameObject* g : tree) {
    std::vector<Component*> cs;
    for (auto& c : g->components()) cs.push_back(c.get());
    for (Component* c : cs) {
      if (c->destroyed_) continue;
      StopRoutinesOf(c);
      if (c->enableNotified_) {
        c->enableNotified_ = false;
        c->OnDisable();
      }
    }
  }
}

// The handlers run while the component is still found by id; only then is it marked and taken out
// of the table. One that never awoke gets no OnDestroy. The memory stays until Collect.
void World::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  StopRoutinesOf(c);
  CancelInvokesOf(c);
  if (c->enableNotified_) {
    c->enableNotified_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  liveComponents_.erase(c->id_);
  garbage_ = true;
}

// Handlers of the whole tree run before any of its objects is marked, so an OnDestroy in a child
// still finds its parent object through IsAlive and LiveObject.
void World::DestroyNow(GameObject* go) {
  if (go->destroyed_) return;
  std::vector<GameObject*> tree;
  CollectTree(go, tree, false);
  for (GameObject* g : tree) {
    std::vector<Component*> cs;
    for (auto& c : g->components()) cs.push_back(c.get());
    for (Component* c : cs) DestroyComponentNow(c);
  }
  for (GameObject* g : tree) {
    g->destroyed_ = true;
    alive_.erase(g);
    liveObjects_.erase(g->id_);
  }
  // Detach from a surviving parent so lookups through the hierarchy stop seeing it.
  if (Transform* p = go->transform().parent_) {
    ++detail::gHierarchyVersion;
    auto& v = p->children_;
    v.erase(std::remove(v.begin(), v.end(), &go->transform()), v.end());
    go->transform().parent_ = nullptr;
    ++detail::gActivationVersion;
  }
  garbage_ = true;
}

// ---------------------------------------------------------------- Scheduler

void World::AddInvoke(Component* owner, const std::string& name, float delaySeconds,
                      float repeatSeconds, bool repeat, bool real, std::function<void()> fn) {
  const double now = real ? Time::unscaledTimeAsDouble : Time::timeAsDouble;
  invokes_.push_back(
      {owner, name, now + double(delaySeconds), repeatSeconds, repeat, std::move(fn), false, real});
}
void World::CancelInvoke(const Component* owner, const std::string& name) {
  // Marked rather than erased, because RunInvokes may be walking the vector by index when a call
  // cancels another.
  for (auto& e : invokes_)
    if (e.owner == owner && e.name == name) e.dead = true;
}
void World::CancelInvokesOf(const Component* owner) {
  for (auto& e : invokes_)
    if (e.owner == owner) e.dead = true;
}
bool World::IsInvoking(const Component* owner, const std::string* name) const {
  for (auto& e : invokes_)
    if (!e.dead && e.owner == owner && (!name || e.name == *name)) return true;
  return false;
}

// Runs the routine up to its first suspension inside this call. It may be finished on return; its
// id is then still handed out, but IsRoutineRunning gives false.
RoutineHandle World::StartRoutine(Component* owner, const std::string& name, Routine::Handle h) {
  auto e = std::make_unique<RoutineEntry>();
  e->owner = owner;
  e->name = name;
  e->id = nextRoutineId_++;
  e->h = h;
  RoutineHandle id = e->id;
  // The entry lives on the heap, so this pointer holds even if the routine starts others and
  // routines_ grows.
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  Resume(*raw);
  return id;
}

// A routine stopped from inside itself is freed once it suspends (see Resume).
void World::Stop(RoutineEntry& e) {
  e.dead = true;
  // Destroying a coroutine while it executes is undefined behaviour, hence the test of running.
  if (!e.running && e.h) {
    e.h.destroy();
    e.h = {};
  }
}
void World::StopRoutine(RoutineHandle id) {
  for (auto& e : routines_)
    if (e->id == id && !e->dead) Stop(*e);
}
void World::StopRoutine(const Component* owner, const std::string& name) {
  for (auto& e : routines_)
    if (e->owner == owner && e->name == name && !e->dead) StopRoutine(e->id);
}
void World::StopRoutinesOf(const Component* owner) {
  for (auto& e : routines_)
    if (e->owner == owner && !e->dead) Stop(*e);
}
bool World::IsRoutineRunning(RoutineHandle id) const {
  for (auto& e : routines_)
    if (e->id == id) return !e->dead;
  return false;
}
bool World::IsRoutineRunning(const Component* owner, const std::string& name) const {
  for (auto& e : routines_)
    if (e->owner == owner && e->name == name && !e->dead) return true;
  return false;
}

// ---------------------------------------------------------------- The frame's passes

void World::Resume(RoutineEntry& e) {
  if (e.dead || !e.h) return;
  e.running = true;
  e.h.resume();
  e.running = false;
  if (e.h.done() || e.dead) {
    e.h.destroy();
    e.h = {};
    e.dead = true;
  }
}

void World::RunStarts() {
  if (toStart_.empty()) return;
  const StartsSeen now{startsQueued_, detail::gActivationVersion, detail::gEnabledVersion};
  // Skips the walk when the waiting components are known to be unable to start: if a pass with
  // counters 12, 4 and 9 started nothing, the next pass with the same three returns here.
  if (now == startsIdle_) return;
  std::vector<Component*> batch;
  batch.swap(toStart_);
  bool started = false;
  for (size_t i = 0; i < batch.size(); ++i) {
    Component* c = batch[i];
    if (c->started_ || c->destroyed_) continue;
    if (!c->isActiveAndEnabled()) {
      toStart_.push_back(c);  // starts once it is enabled
      continue;
    }
    c->started_ = true;
    started = true;
    c->Start();
  }
  const StartsSeen after{startsQueued_, detail::gActivationVersion, detail::gEnabledVersion};
  // The counters are kept only if nothing started and none moved meanwhile. The all-zero value
  // otherwise stored matches no later pass, as startsQueued_ is at least 1 once anything has
  // waited.
  startsIdle_ = !started && after == now ? now : StartsSeen{};
}
void World::RunFixedUpdate() {
  // Index, not iterator: a hook may add components (they wait for their Start).
  const size_t n = fixedUpdates_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = fixedUpdates_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
  }
}
void World::RunUpdate() {
  // Index, not iterator: a hook may add components (they wait for their Start).
  const size_t n = updates_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updates_[i];
    // Asked at its own turn, so a component switched off by an earlier Update misses this one.
    if (c->started_ && c->isActiveAndEnabled()) c->Update();
  }
}
void World::RunLateUpdate() {
  // Index, not iterator: a hook may add components (they wait for their Start).
  const size_t n = lateUpdates_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = lateUpdates_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
  }
}

void World::RunInvokes() {
  // Calls added during the pass lie beyond n and wait for the next one, even with no delay.
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    // Index, not reference: a call may schedule more and grow the vector.
    if (invokes_[i].dead || invokes_[i].owner->destroyed_) continue;
    const double now = invokes_[i].real ? Time::unscaledTimeAsDouble : Time::timeAsDouble;
    if (invokes_[i].due > now + 1e-9) continue;
    if (!invokes_[i].repeat) {
      // Dead before the call, so this entry no longer counts for IsInvoking inside it, and the
      // callback can schedule itself anew under the same name.
      invokes_[i].dead = true;
      auto fn = std::move(invokes_[i].fn);
      fn();
      continue;
    }
    const float repeatSeconds = invokes_[i].repeatSeconds;
    // Counting from due instead of now avoids drift: due 10.5 with a repeat of 2, run at 10.52,
    // gives 12.5. A call late by several intervals runs once per pass until it has caught up. With
    // no interval, 1e-6 past now exceeds the 1e-9 tolerance, so it waits until the clock moves on.
    invokes_[i].due = repeatSeconds > 0 ? invokes_[i].due + repeatSeconds : now + 1e-6;
    auto fn = invokes_[i].fn;
    fn();
  }
}

void World::RunRoutines() {
  size_t n = routines_.size();
  long long frame = Time::frameCount;
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->dead || !e->h) continue;
    auto& p = e->h.promise();
    // With suspendFrame 100 a routine is next looked at in frame 101, even if its wait is already
    // over.
    if (frame <= p.suspendFrame) continue;
    bool ready = false;
    switch (p.wait) {
      case Routine::Wait::None:
      case Routine::Wait::NextFrame:
        ready = true;
        break;
      case Routine::Wait::Scaled:
        ready = Time::timeAsDouble + 1e-9 >= p.wakeAt;
        break;
      case Routine::Wait::Real:
        ready = Time::realtimeSinceStartup + 1e-9 >= p.wakeAt;
        break;
      case Routine::Wait::Until:
        // An empty condition counts as met; others are asked once per pass.
        ready = !p.until || p.until();
        break;
    }
    if (ready) Resume(*e);
  }
}

void World::EndOfFrame() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].at <= Time::timeAsDouble + 1e-9) {
      pendingDestroy_.push_back(delayedDestroys_[i].go);
      delayedDestroys_.erase(delayedDestroys_.begin() + long(i));
    } else {
      ++i;
    }
  }
  // Destroy handlers may destroy more; keep going until nothing is pending.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    std::vector<GameObject*> gos;
    gos.swap(pendingDestroy_);
    for (GameObject* g : gos)
      if (!g->destroyed_) DestroyNow(g);
    std::vector<Component*> cs;
    cs.swap(pendingComponentDestroy_);
    for (Component* c : cs) DestroyComponentNow(c);
  }
}

// ---------------------------------------------------------------- Collection

void World::Collect() {
  if (!garbage_) {
    // One-shot calls leave dead entries even when nothing is destroyed, so the list is trimmed
    // here once it passes 64.
    if (invokes_.size() > 64) std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead; });
    return;
  }
  garbage_ = false;
  ++detail::gStructureVersion;
  // The lists below are cleared of destroyed entries before anything is freed, because the tests
  // read destroyed_ through the pointers.
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead || e.owner->destroyed_; });
  std::erase_if(routines_,
                [](const std::unique_ptr<RoutineEntry>& e) { return e->dead && !e->running; });
  const auto dead = [](Component* c) { return c->destroyed_; };
  std::erase_if(fixedUpdates_, dead);
  std::erase_if(updates_, dead);
  std::erase_if(lateUpdates_, dead);
  std::erase_if(pendingAwake_, dead);
  std::erase_if(toStart_, dead);
  std::erase_if(objects_, [](GameObject* g) { return g->destroyed_; });
  for (auto& [tag, list] : tagged_)
    std::erase_if(list, [](GameObject* g) { return g->destroyed_; });
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.go->destroyed_; });
  for (auto& o : owned_) {
    if (o->destroyed_) continue;
    auto& v = o->comps_;
    for (auto& c : v)
      if (c->destroyed_) deadComps_.push_back(std::move(c));
    std::erase_if(v, [](const std::unique_ptr<Component>& c) { return !c; });
  }
  deadComps_.clear();
  std::erase_if(owned_, [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; });
}

void World::Clear() {
  ++buildDepth_;  // no Awake for anything created by destroy handlers
  // Destroy handlers may create new objects, so it can take several passes; the limit of four ends
  // it if they keep doing so.
  for (int pass = 0; pass < 4 && !objects_.empty(); ++pass) {
    std::vector<GameObject*> roots;
    for (GameObject* g : objects_)
      if (!g->destroyed_ && !g->transform().parent()) roots.push_back(g);
    for (GameObject* g : roots) DestroyNow(g);
    Collect();
  }
  --buildDepth_;
  for (auto& e : routines_)
    if (e->h) e->h.destroy();
  routines_.clear();
  invokes_.clear();
  pendingAwake_.clear();
  toStart_.clear();
  pendingDestroy_.clear();
  pendingComponentDestroy_.clear();
  delayedDestroys_.clear();
  objects_.clear();
  tagged_.clear();
  alive_.clear();
  liveObjects_.clear();
  liveComponents_.clear();
  fixedUpdates_.clear();
  updates_.clear();
  lateUpdates_.clear();
  // Freed last, after the tables pointing at the objects are empty. nextId_ runs on, so an old id
  // never resolves to a new object.
  owned_.clear();
  ++detail::gStructureVersion;
  buildDepth_ = 0;
}

}  // namespace ns
