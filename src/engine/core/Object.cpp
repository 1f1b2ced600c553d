/*
 * Implements the object tree and the component calls made on it. Transforms store local position,
 * rotation and scale; a change marks the subtree dirty, and world matrices are rebuilt when read.
 * Objects cache whether their whole parent chain is active, checked against a global version
 * counter that has to be raised after each change of activity or parent and before the state is
 * asked again. Invokes, routines, tag lists and destruction are handed to World, which is also
 * told when a tree switches on or off.
 */
#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ns {

// ---------------------------------------------------------------- Transform

void Transform::MarkDirty() {
  dirty_ = true;
  ++version_;
  // Visits the whole subtree even when it is already dirty, so the version of each descendant
  // moves as well.
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
  lpos_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  // Normalised on the way in, so that repeated small turns do not build up an error in length.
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
    // Scaling the columns of the rotation matrix applies scale first, then rotation; the position
    // goes into the last column.
    local[0] *= lscale_.x;
    local[1] *= lscale_.y;
    local[2] *= lscale_.z;
    local[3] = Vector4(lpos_, 1);
    // Asking the parent refreshes its matrix first, so the recursion climbs until it meets a clean
    // ancestor or the root.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }
Quaternion Transform::rotation() const {
  // Multiplies the rotations up the chain instead of reading the matrix, whose columns also hold
  // scale.
  return parent_ ? glm::normalize(parent_->rotation() * lrot_) : lrot_;
}
Vector3 Transform::lossyScale() const {
  // A plain product per axis: exact while the axes line up, an approximation under a rotated
  // parent with uneven scale.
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
// Uses the rotation alone, so the scale of the chain does not change the length of d.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return glm::inverse(rotation()) * d;
}
void Transform::Translate(const Vector3& d, bool worldSpace) {
  SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}
void Transform::Rotate(const Vector3& e, bool worldSpace) {
  Quaternion q = Quat::Euler(e);
  // On the left, q turns about the world axes; on the right, about the object's own.
  if (worldSpace)
    SetRotation(q * rotation());
  else
    SetLocalRotation(lrot_ * q);
}
void Transform::LookAt(const Vector3& p, const Vector3& up) {
  Vector3 d = p - position();
  // A point at the object's own position gives no direction, so the rotation is left alone.
  if (glm::dot(d, d) > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  for (Transform* t = p; t; t = t->parent_)
    if (t == this) return;  // would make a cycle
  ++detail::gHierarchyVersion;
  // Active state and world pose depend on the parent, so they are read before the links change.
  bool wasActive = go_->activeInHierarchy();
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = p;
  // Raised once parent_ is new and before nowActive is read; otherwise ChainActive would answer
  // from its cache for the old chain.
  ++detail::gActivationVersion;
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    lpos_ = p ? p->InverseTransformPoint(wp) : wp;
    lrot_ = p ? glm::normalize(glm::inverse(p->rotation()) * wr) : wr;
    Vector3 ps = p ? p->lossyScale() : Vector3(1);
    // World scale 2 under a parent of scale 4 becomes 0.5. An axis where the parent's scale is
    // zero keeps the world value, avoiding a division by zero.
    lscale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  MarkDirty();
  bool nowActive = go_->activeInHierarchy();
  auto& w = World::Get();
  // World is told only when the move really changed the active state, and not during a build.
  if (!w.building() && wasActive != nowActive) {
    if (nowActive)
      w.ActivateTree(go_);
    else
      w.DeactivateTree(go_);
  }
}

uint64_t Transform::hierarchyVersion() { return detail::gHierarchyVersion; }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Each part between slashes is matched against the direct children of the previous match, so "A/B"
// finds B under A under this transform. The first match in child order wins; inactive children
// count, destroyed ones do not. An empty path looks for a child with an empty name.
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

// A transform counts as a child of itself; a null t gives false.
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

void Component::SetEnabled(bool e) {
  if (enabled_ == e || destroyed_) return;
  enabled_ = e;
  ++detail::gEnabledVersion;
  // On an inactive object, or before awoken_ is set, only the flag changes and no callback runs.
  if (!go_ || !go_->activeInHierarchy() || !awoken_) return;
  if (e && !enableNotified_) {
    // Set before the callback, so a SetEnabled call made inside OnEnable already sees the new
    // state. The flag keeps OnEnable and OnDisable strictly alternating here.
    enableNotified_ = true;
    OnEnable();
  } else if (!e && enableNotified_) {
    enableNotified_ = false;
    OnDisable();
  }
}

void Component::Invoke(const std::string& name, float delaySeconds, std::function<void()> fn) {
  // The last two flags tell the three variants apart: the first is set by InvokeRepeating, the
  // second by InvokeReal.
  World::Get().AddInvoke(this, name, delaySeconds, 0, false, false, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds,
                                std::function<void()> fn) {
  World::Get().AddInvoke(this, name, delaySeconds, repeatSeconds, true, false, std::move(fn));
}
void Component::InvokeReal(const std::string& name, float delaySeconds, std::function<void()> fn) {
  World::Get().AddInvoke(this, name, delaySeconds, 0, false, true, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) { World::Get().CancelInvoke(this, name); }
void Component::CancelInvoke() { World::Get().CancelInvokesOf(this); }
bool Component::IsInvoking(const std::string& name) const {
  return World::Get().IsInvoking(this, &name);
}
bool Component::IsInvoking() const { return World::Get().IsInvoking(this, nullptr); }

RoutineHandle Component::StartRoutine(const std::string& name, Routine r) {
  // Release gives up the Routine's ownership, so each path from here must destroy the handle or
  // pass it to World. A result of 0 means nothing was started.
  Routine::Handle h = r.Release();
  if (!h) return 0;
  if (destroyed_ || !go_ || !go_->activeInHierarchy()) {
    Log::Warning("Routine '" + name + "' not started: its object is inactive");
    h.destroy();
    return 0;
  }
  return World::Get().StartRoutine(this, name, h);
}

void Component::StopRoutine(RoutineHandle id) { World::Get().StopRoutine(id); }
void Component::StopRoutine(const std::string& name) { World::Get().StopRoutine(this, name); }
void Component::StopAllRoutines() { World::Get().StopRoutinesOf(this); }
bool Component::IsRoutineRunning(RoutineHandle id) const {
  return World::Get().IsRoutineRunning(id);
}
bool Component::IsRoutineRunning(const std::string& name) const {
  return World::Get().IsRoutineRunning(this, name);
}

// ---------------------------------------------------------------- GameObject

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  std::unique_ptr<GameObject> g(new GameObject());
  g->name = name;
  g->transform_.go_ = g.get();
  // Ownership passes to World here; the pointer returned to the caller is only borrowed.
  GameObject* raw = World::Get().Adopt(std::move(g));
  if (parent) {
    ++detail::gHierarchyVersion;
    // Linked directly instead of through SetParent: there is no earlier world pose to keep, so the
    // local pose simply counts from the parent.
    raw->transform_.parent_ = parent;
    ++detail::gActivationVersion;
    parent->children_.push_back(&raw->transform_);
  }
  return raw;
}

GameObject* GameObject::Instantiate(const std::function<GameObject*()>& build) {
  auto& w = World::Get();
  // Wraps the callback in one build. While World reports building, SetActive and SetParent change
  // flags and links but do not switch trees on or off.
  w.BeginBuild();
  GameObject* g = build();
  w.EndBuild();
  return g;
}

GameObject::~GameObject() = default;

// Asked for every component with a frame hook every frame; the answer changes only when some
// object is switched or moved to another parent.
bool GameObject::ChainActive() const {
  // A change anywhere makes each object check again at its next query. The climb ends at an
  // inactive object or at the first ancestor already up to date.
  if (chainSeen_ != detail::gActivationVersion) {
    const Transform* p = transform_.parent();
    chainActive_ = active_ && (!p || p->gameObject()->ChainActive());
    chainSeen_ = detail::gActivationVersion;
  }
  return chainActive_;
}

void GameObject::SetActive(bool a) {
  if (a == active_ || destroyed_) return;
  // Read before the flag changes, and again after the version is raised. Under an inactive parent
  // both are false, so only the flag changes and World is not called.
  bool before = activeInHierarchy();
  active_ = a;
  ++detail::gActivationVersion;
  bool after = activeInHierarchy();
  auto& w = World::Get();
  if (before == after || w.building()) return;
  if (after)
    w.ActivateTree(this);
  else
    w.DeactivateTree(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner link and the storage are in place before World is told, so it can already reach the
  // object through the component.
  raw->go_ = this;
  comps_.push_back(std::move(c));
  World::Get().Attach(raw);
}

GameObject* GameObject::Find(const std::string& name) {
  for (GameObject* g : World::Get().objects())
    if (!g->destroyed_ && g->name == name && g->activeInHierarchy()) return g;
  return nullptr;
}
namespace {
// The objects a tag lookup has to look at: those carrying it, or every object for "Untagged".
const std::vector<GameObject*>* TagCandidates(const std::string& tag) {
  World& w = World::Get();
  // Tagged can return null, which both callers test before looping.
  return tag == ObjectTag::kUntagged ? &w.objects() : w.Tagged(tag);
}
}  // namespace

ObjectTag& ObjectTag::operator=(std::string value) {
  if (value == value_) return *this;
  // value_ holds the new tag before Retag runs, because only the old one is passed along.
  std::string from = std::exchange(value_, std::move(value));
  World::Get().Retag(owner_, from);
  return *this;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  if (const auto* list = TagCandidates(tag))
    for (GameObject* g : *list)
      if (!g->destroyed_ && g->tag == tag && g->activeInHierarchy()) return g;
  return nullptr;
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  if (const auto* list = TagCandidates(tag))
    for (GameObject* g : *list)
      if (!g->destroyed_ && g->tag == tag && g->activeInHierarchy()) out.push_back(g);
  return out;
}

void Destroy(GameObject* go, float delaySeconds) {
  // A null or already destroyed object is ignored, here and in the other destroy functions.
  if (!go || go->destroyed()) return;
  World::Get().DestroyAtEndOfFrame(go, delaySeconds);
}
void Destroy(Component* c) {
  if (c && !c->destroyed()) World::Get().DestroyAtEndOfFrame(c);
}
void DestroyImmediate(GameObject* go) {
  if (go && !go->destroyed()) World::Get().DestroyNow(go);
}
void DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // Survival is a property of the root, as in common engines.
  go->transform().root()->gameObject()->dontDestroy_ = true;
}
bool IsAlive(const GameObject* go) { return World::Get().IsAlive(go); }

}  // namespace ns
