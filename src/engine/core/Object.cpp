#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace ns {

World& World::Get() {
  static World w;
  return w;
}

namespace detail {
const std::vector<GameObject*>& AllObjects() { return World::Get().objects; }
GameObject* LiveObject(ObjectId id) {
  auto& m = World::Get().liveObjects;
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}
Component* LiveComponent(ObjectId id) {
  auto& m = World::Get().liveComponents;
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}
}  // namespace detail

// ---------------------------------------------------------------- Transform

void Transform::MarkDirty() {
  dirty_ = true;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
  lpos_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  lrot_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  lscale_ = s;
  MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Matrix4 local = glm::mat4_cast(lrot_);
    local[0] *= lscale_.x;
    local[1] *= lscale_.y;
    local[2] *= lscale_.z;
    local[3] = Vector4(lpos_, 1);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

uint64_t Transform::version() const { return version_; }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }
Quaternion Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * lrot_) : lrot_;
}
Vector3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * lscale_ : lscale_;
}
void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quaternion& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}
Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Vector3(localToWorldMatrix() * Vector4(p, 1));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return glm::inverse(rotation()) * d;
}
void Transform::Translate(const Vector3& d, bool worldSpace) {
  SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}
void Transform::Rotate(const Vector3& e, bool worldSpace) {
  Quaternion q = Quat::Euler(e);
  if (worldSpace)
    SetRotation(q * rotation());
  else
    SetLocalRotation(lrot_ * q);
}
void Transform::LookAt(const Vector3& p, const Vector3& up) {
  Vector3 d = p - position();
  if (glm::dot(d, d) > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  for (Transform* t = p; t; t = t->parent_)
    if (t == this) return;  // would make a cycle
  bool wasActive = go_->activeInHierarchy();
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    lpos_ = p ? p->InverseTransformPoint(wp) : wp;
    lrot_ = p ? glm::normalize(glm::inverse(p->rotation()) * wr) : wr;
    Vector3 ps = p ? p->lossyScale() : Vector3(1);
    lscale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  MarkDirty();
  bool nowActive = go_->activeInHierarchy();
  auto& w = World::Get();
  if (w.buildDepth == 0 && wasActive != nowActive) {
    if (nowActive)
      w.ActivateTree(go_);
    else
      w.DeactivateTree(go_);
  }
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (!c->go_->destroyed() && c->go_->name == part) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* t) const {
  for (const Transform* x = this; x; x = x->parent_)
    if (x == t) return true;
  return false;
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

Transform* Component::transform() const { return go_ ? &go_->transform() : nullptr; }
const std::string& Component::name() const { return go_->name; }
const std::string& Component::tag() const { return go_->tag; }
bool Component::CompareTag(const std::string& t) const { return go_ && go_->tag == t; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && go_ && go_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
  if (enabled_ == e || destroyed_) return;
  enabled_ = e;
  if (!go_ || !go_->activeInHierarchy() || !awoken_) return;
  if (e && !enableNotified_) {
    enableNotified_ = true;
    OnEnable();
  } else if (!e && enableNotified_) {
    enableNotified_ = false;
    OnDisable();
  }
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  World::Get().invokes.push_back(
      {this, name, Time::timeAsDouble + double(delay), 0, false, std::move(fn)});
}
void Component::InvokeRepeating(const std::string& name, float delay, float rate,
                                std::function<void()> fn) {
  World::Get().invokes.push_back(
      {this, name, Time::timeAsDouble + double(delay), rate, true, std::move(fn)});
}
void Component::CancelInvoke(const std::string& name) {
  for (auto& e : World::Get().invokes)
    if (e.owner == this && e.name == name) e.dead = true;
}
void Component::CancelInvoke() { World::Get().CancelInvokesOf(this); }
bool Component::IsInvoking(const std::string& name) const {
  for (auto& e : World::Get().invokes)
    if (!e.dead && e.owner == this && e.name == name) return true;
  return false;
}
bool Component::IsInvoking() const {
  for (auto& e : World::Get().invokes)
    if (!e.dead && e.owner == this) return true;
  return false;
}

RoutineHandle Component::StartRoutine(const std::string& name, Routine r) {
  auto& w = World::Get();
  Routine::Handle h = r.Release();
  if (!h) return 0;
  if (destroyed_ || !go_ || !go_->activeInHierarchy()) {
    Log::Warning("Routine '" + name + "' not started: its object is inactive");
    h.destroy();
    return 0;
  }
  auto e = std::make_unique<World::RoutineEntry>();
  e->owner = this;
  e->name = name;
  e->id = w.nextRoutineId++;
  e->h = h;
  RoutineHandle id = e->id;
  World::RoutineEntry* raw = e.get();
  w.routines.push_back(std::move(e));
  w.Resume(*raw);
  return id;
}

void Component::StopRoutine(RoutineHandle id) {
  auto& w = World::Get();
  for (auto& e : w.routines)
    if (e->id == id && !e->dead) {
      e->dead = true;
      if (!e->running && e->h) {
        e->h.destroy();
        e->h = {};
      }
    }
}
void Component::StopRoutine(const std::string& name) {
  for (auto& e : World::Get().routines)
    if (e->owner == this && e->name == name && !e->dead) StopRoutine(e->id);
}
void Component::StopAllRoutines() { World::Get().StopRoutinesOf(this); }
bool Component::IsRoutineRunning(RoutineHandle id) const {
  for (auto& e : World::Get().routines)
    if (e->id == id) return !e->dead;
  return false;
}
bool Component::IsRoutineRunning(const std::string& name) const {
  for (auto& e : World::Get().routines)
    if (e->owner == this && e->name == name && !e->dead) return true;
  return false;
}

// ---------------------------------------------------------------- GameObject

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  auto& w = World::Get();
  std::unique_ptr<GameObject> g(new GameObject());
  g->name = name;
  g->transform_.go_ = g.get();
  g->id_ = w.nextObjectId++;
  GameObject* raw = g.get();
  w.owned.push_back(std::move(g));
  w.objects.push_back(raw);
  w.alive.insert(raw);
  w.liveObjects.emplace(raw->id_, raw);
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
  }
  return raw;
}

GameObject* GameObject::Instantiate(const std::function<GameObject*()>& build) {
  auto& w = World::Get();
  w.BeginBuild();
  GameObject* g = build();
  w.EndBuild();
  return g;
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject()->active_) return false;
  return !destroyed_;
}

void GameObject::SetActive(bool a) {
  if (a == active_ || destroyed_) return;
  bool before = activeInHierarchy();
  active_ = a;
  bool after = activeInHierarchy();
  auto& w = World::Get();
  if (before == after || w.buildDepth > 0) return;
  if (after)
    w.ActivateTree(this);
  else
    w.DeactivateTree(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  auto& w = World::Get();
  Component* raw = c.get();
  raw->go_ = this;
  raw->id_ = w.nextObjectId++;
  w.liveComponents.emplace(raw->id_, raw);
  comps_.push_back(std::move(c));
  w.comps.push_back(raw);
  if (w.buildDepth > 0)
    w.pendingAwake.push_back(raw);
  else if (activeInHierarchy())
    w.AwakeAndEnable(raw);
}

GameObject* GameObject::Find(const std::string& name) {
  for (GameObject* g : World::Get().objects)
    if (!g->destroyed_ && g->name == name && g->activeInHierarchy()) return g;
  return nullptr;
}
GameObject* GameObject::FindWithTag(const std::string& tag) {
  for (GameObject* g : World::Get().objects)
    if (!g->destroyed_ && g->tag == tag && g->activeInHierarchy()) return g;
  return nullptr;
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (GameObject* g : World::Get().objects)
    if (!g->destroyed_ && g->tag == tag && g->activeInHierarchy()) out.push_back(g);
  return out;
}

void Destroy(GameObject* go, float delay) {
  if (!go || go->destroyed()) return;
  auto& w = World::Get();
  if (delay > 0)
    w.delayedDestroys.push_back({go, Time::timeAsDouble + double(delay)});
  else
    w.pendingDestroy.push_back(go);
}
void Destroy(Component* c) {
  if (c && !c->destroyed()) World::Get().pendingComponentDestroy.push_back(c);
}
void DestroyImmediate(GameObject* go) {
  if (go && !go->destroyed()) World::Get().DestroyNow(go);
}
void DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // Survival is a property of the root, as in common engines.
  go->transform().root()->gameObject()->dontDestroy_ = true;
}
bool IsAlive(const GameObject* go) { return go && World::Get().alive.count(go) != 0; }

// ---------------------------------------------------------------- World

void World::EndBuild() {
  if (--buildDepth == 0) FlushAwake();
}

void World::FlushAwake() {
  // Awake for every new component first, then OnEnable, object by object.
  while (!pendingAwake.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingAwake);
    for (Component* c : batch) {
      if (c->destroyed_ || c->awoken_ || !c->go_->activeInHierarchy()) continue;
      c->awoken_ = true;
      toStart.push_back(c);
      c->Awake();
    }
    for (Component* c : batch) {
      if (c->destroyed_ || !c->awoken_ || !c->enabled_ || c->enableNotified_ ||
          !c->go_->activeInHierarchy())
        continue;
      c->enableNotified_ = true;
      c->OnEnable();
    }
  }
}

void World::AwakeAndEnable(Component* c) {
  if (!c->awoken_) {
    c->awoken_ = true;
    toStart.push_back(c);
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

void World::StopRoutinesOf(Component* c) {
  for (auto& e : routines)
    if (e->owner == c && !e->dead) {
      e->dead = true;
      if (!e->running && e->h) {
        e->h.destroy();
        e->h = {};
      }
    }
}

void World::CancelInvokesOf(Component* c) {
  for (auto& e : invokes)
    if (e.owner == c) e.dead = true;
}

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
  liveComponents.erase(c->id_);
  garbage = true;
}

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
    alive.erase(g);
    liveObjects.erase(g->id_);
  }
  // Detach from a surviving parent so lookups through the hierarchy stop seeing it.
  if (Transform* p = go->transform().parent_) {
    auto& v = p->children_;
    v.erase(std::remove(v.begin(), v.end(), &go->transform()), v.end());
    go->transform().parent_ = nullptr;
  }
  garbage = true;
}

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
  if (toStart.empty()) return;
  std::vector<Component*> batch;
  batch.swap(toStart);
  for (size_t i = 0; i < batch.size(); ++i) {
    Component* c = batch[i];
    if (c->started_ || c->destroyed_) continue;
    if (!c->isActiveAndEnabled()) {
      toStart.push_back(c);  // starts once it is enabled
      continue;
    }
    c->started_ = true;
    c->Start();
  }
}
void World::RunFixedUpdate() {
  size_t n = comps.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = comps[i];
    if (c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
  }
}
void World::RunUpdate() {
  size_t n = comps.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = comps[i];
    if (c->started_ && c->isActiveAndEnabled()) c->Update();
  }
}
void World::RunLateUpdate() {
  size_t n = comps.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = comps[i];
    if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
  }
}

void World::RunInvokes() {
  size_t n = invokes.size();
  for (size_t i = 0; i < n; ++i) {
    // Index, not reference: a call may schedule more and grow the vector.
    if (invokes[i].dead || invokes[i].owner->destroyed_) continue;
    if (invokes[i].next > Time::timeAsDouble + 1e-9) continue;
    if (!invokes[i].repeat) {
      invokes[i].dead = true;
      auto fn = std::move(invokes[i].fn);
      fn();
      continue;
    }
    float rate = invokes[i].rate;
    invokes[i].next = rate > 0 ? invokes[i].next + rate : Time::timeAsDouble + 1e-6;
    auto fn = invokes[i].fn;
    fn();
  }
}

void World::RunRoutines() {
  size_t n = routines.size();
  long long frame = Time::frameCount;
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines[i].get();
    if (e->dead || !e->h) continue;
    auto& p = e->h.promise();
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
        ready = !p.until || p.until();
        break;
    }
    if (ready) Resume(*e);
  }
}

void World::EndOfFrame() {
  for (size_t i = 0; i < delayedDestroys.size();) {
    if (delayedDestroys[i].at <= Time::timeAsDouble + 1e-9) {
      pendingDestroy.push_back(delayedDestroys[i].go);
      delayedDestroys.erase(delayedDestroys.begin() + long(i));
    } else {
      ++i;
    }
  }
  // Destroy handlers may destroy more; keep going until nothing is pending.
  while (!pendingDestroy.empty() || !pendingComponentDestroy.empty()) {
    std::vector<GameObject*> gos;
    gos.swap(pendingDestroy);
    for (GameObject* g : gos)
      if (!g->destroyed_) DestroyNow(g);
    std::vector<Component*> cs;
    cs.swap(pendingComponentDestroy);
    for (Component* c : cs) DestroyComponentNow(c);
  }
}

void World::Collect() {
  if (!garbage) {
    if (invokes.size() > 64) std::erase_if(invokes, [](const InvokeEntry& e) { return e.dead; });
    return;
  }
  garbage = false;
  std::erase_if(invokes, [](const InvokeEntry& e) { return e.dead || e.owner->destroyed_; });
  std::erase_if(routines,
                [](const std::unique_ptr<RoutineEntry>& e) { return e->dead && !e->running; });
  std::erase_if(comps, [](Component* c) { return c->destroyed_; });
  std::erase_if(pendingAwake, [](Component* c) { return c->destroyed_; });
  std::erase_if(toStart, [](Component* c) { return c->destroyed_; });
  std::erase_if(objects, [](GameObject* g) { return g->destroyed_; });
  std::erase_if(delayedDestroys, [](const DelayedDestroy& d) { return d.go->destroyed_; });
  for (auto& o : owned) {
    if (o->destroyed_) continue;
    auto& v = o->comps_;
    for (auto& c : v)
      if (c->destroyed_) deadComps.push_back(std::move(c));
    std::erase_if(v, [](const std::unique_ptr<Component>& c) { return !c; });
  }
  deadComps.clear();
  std::erase_if(owned, [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; });
}

void World::Clear() {
  ++buildDepth;  // no Awake for anything created by destroy handlers
  for (int pass = 0; pass < 4 && !objects.empty(); ++pass) {
    std::vector<GameObject*> roots;
    for (GameObject* g : objects)
      if (!g->destroyed_ && !g->transform().parent()) roots.push_back(g);
    for (GameObject* g : roots) DestroyNow(g);
    Collect();
  }
  --buildDepth;
  for (auto& e : routines)
    if (e->h) e->h.destroy();
  routines.clear();
  invokes.clear();
  pendingAwake.clear();
  toStart.clear();
  pendingDestroy.clear();
  pendingComponentDestroy.clear();
  delayedDestroys.clear();
  objects.clear();
  alive.clear();
  liveObjects.clear();
  liveComponents.clear();
  comps.clear();
  owned.clear();
  buildDepth = 0;
}

}  // namespace ns
