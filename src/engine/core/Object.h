#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace ns {

class GameObject;
class Component;
class Collider;

// Which frame hooks a component's class overrides: the world calls each hook only on the
// components that have one of their own.
enum FrameHook : uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };

// Every object and component gets its own id when it is made; ids are never reused (see Ref).
using ObjectId = uint64_t;

// Position, rotation and scale relative to a parent. Part of every GameObject.
class Transform {
 public:
  GameObject* gameObject() const { return go_; }

  Vector3 localPosition() const { return lpos_; }
  Quaternion localRotation() const { return lrot_; }
  Vector3 localScale() const { return lscale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const { return Quat::ToEuler(lrot_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return Quat::ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vec3::forward; }
  Vector3 right() const { return rotation() * Vec3::right; }
  Vector3 up() const { return rotation() * Vec3::up; }

  // Local-to-world and back.
  const Matrix4& localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;

  void Translate(const Vector3& d, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  void LookAt(const Vector3& worldPoint, const Vector3& up = Vec3::up);

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose; otherwise the local values are kept.
  void SetParent(Transform* p, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  // Child by name, one level, or a path "a/b/c".
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* t) const;  // true for itself too

  // Bumped on every change of this transform or an ancestor.
  uint64_t version() const { return version_; }
  // Bumped whenever any transform gains or loses a child, so that what was found by path can
  // be kept until the shape of the hierarchy changes. Renaming an object does not bump it.
  static uint64_t hierarchyVersion();

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  GameObject* go_ = nullptr;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 lpos_{0};
  Quaternion lrot_{1, 0, 0, 0};
  Vector3 lscale_{1};
  mutable Matrix4 world_{1};
  mutable bool dirty_ = true;
  mutable uint64_t version_ = 1;
};

// Base of everything attached to a GameObject. Hooks are called in this order: Awake (when
// created on an active object, or when it first becomes active), OnEnable, Start (once, before
// the first Update), FixedUpdate (per physics step), Update, LateUpdate, OnDisable, OnDestroy.
// Inactive objects and disabled components get no frame calls.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject* gameObject() const { return go_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }
  ObjectId id() const { return id_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Delayed and repeating calls, by the name of the operation they run, on scaled game time
  // (they wait while the game is paused). They keep firing while the component exists,
  // whatever its active state. A repeat of 0 or less runs once per frame.
  void Invoke(const std::string& name, float delaySeconds, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds,
                       std::function<void()> fn);
  // The same on the unscaled clock: runs while the game is paused. Cancelled and queried by
  // name like the others.
  void InvokeReal(const std::string& name, float delaySeconds, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

  // Routines run until they end, are stopped, or their owner is destroyed or deactivated.
  // The routine runs at once up to its first wait.
  RoutineHandle StartRoutine(const std::string& name, Routine r);
  RoutineHandle StartRoutine(Routine r) { return StartRoutine(std::string(), std::move(r)); }
  void StopRoutine(RoutineHandle h);
  void StopRoutine(const std::string& name);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle h) const;
  bool IsRoutineRunning(const std::string& name) const;

  // Set by the engine; read by the frame loop.
  bool awoken_ = false;
  bool started_ = false;

 private:
  friend class GameObject;
  friend class World;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool destroyed_ = false;
  bool enableNotified_ = false;  // OnEnable sent without a matching OnDisable
  uint8_t frameHooks_ = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;
  ObjectId id_ = 0;
};

namespace detail {
// A hook still reached through Component names Component's own empty body. When the name is
// hidden, overloaded or out of reach the class declared its own, so it counts as overridden.
template <class T>
concept InheritsFixedUpdate = requires {
  requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
};
template <class T>
concept InheritsUpdate = requires {
  requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
};
template <class T>
concept InheritsLateUpdate = requires {
  requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
};
template <class T>
constexpr uint8_t FrameHooksOf() {
  return uint8_t((InheritsFixedUpdate<T> ? 0 : kFixedUpdateHook) |
                 (InheritsUpdate<T> ? 0 : kUpdateHook) |
                 (InheritsLateUpdate<T> ? 0 : kLateUpdateHook));
}
}  // namespace detail

// An object's tag: reads as a string, and assigning it keeps the world's index of tagged objects
// current, so the lookups by tag visit only the objects that carry it.
class ObjectTag {
 public:
  static constexpr std::string_view kUntagged = "Untagged";
  explicit ObjectTag(GameObject* owner) : owner_(owner) {}
  ObjectTag(const ObjectTag&) = delete;
  ObjectTag& operator=(const ObjectTag& other) { return *this = other.value_; }
  ObjectTag& operator=(std::string value);
  operator const std::string&() const { return value_; }
  const std::string& str() const { return value_; }
  bool operator==(std::string_view other) const { return value_ == other; }
  friend std::ostream& operator<<(std::ostream& os, const ObjectTag& t) { return os << t.value_; }

 private:
  GameObject* owner_;
  std::string value_{kUntagged};
};

class GameObject {
 public:
  // Creates an object in the current scene (active, tag "Untagged", layer 0).
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  // Builds an object tree from a function ("prefab"); Awake of the new components runs after
  // the function returns, so it can wire fields first.
  static GameObject* Instantiate(const std::function<GameObject*()>& build);

  std::string name;
  ObjectTag tag{this};
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool a);
  bool CompareTag(const std::string& t) const { return tag == t; }
  bool destroyed() const { return destroyed_; }
  bool dontDestroyOnLoad() const { return dontDestroy_; }
  ObjectId id() const { return id_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    raw->frameHooks_ = detail::FrameHooksOf<T>();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : comps_)
      if (auto p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : comps_)
      if (auto p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) out.push_back(p);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto p = GetComponent<T>()) return p;
    for (Transform* ch : transform_.children())
      if (auto p = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto p = t->gameObject()->GetComponent<T>()) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return comps_; }

  // Lookups over the live scene objects.
  static GameObject* Find(const std::string& name);  // active objects only
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

  ~GameObject();

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend void DontDestroyOnLoad(GameObject* go);
  GameObject() = default;
  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : comps_)
      if (auto p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) out.push_back(p);
    for (Transform* ch : transform_.children())
      ch->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

  bool ChainActive() const;  // this object and every ancestor are switched on

  Transform transform_;
  std::vector<std::unique_ptr<Component>> comps_;
  mutable uint64_t chainSeen_ = 0;  // gActivationVersion when chainActive_ was worked out
  mutable bool chainActive_ = false;
  bool active_ = true;
  bool destroyed_ = false;
  bool dontDestroy_ = false;
  ObjectId id_ = 0;
};

// Deferred to the end of the frame. Destroying an object destroys its children too.
void Destroy(GameObject* go, float delaySeconds = 0);  // scaled game time
void Destroy(Component* c);
void DestroyImmediate(GameObject* go);
void DontDestroyOnLoad(GameObject* go);
// True while a live object sits at this address. Only for a pointer taken this frame: a pointer
// kept across frames may meet a new object at a freed address, so keep a Ref<T> instead.
bool IsAlive(const GameObject* go);

template <class T>
T* Component::GetComponent() const {
  return go_ ? go_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return go_ ? go_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return go_ ? go_->GetComponentInParent<T>() : nullptr;
}

namespace detail {
// Every live object of the world, in creation order, for the typed lookups.
const std::vector<GameObject*>& AllObjects();
// Changes whenever an object or a component joins the world or is freed: what a typed lookup
// found holds until then, apart from the active and destroyed marks it checks each time.
inline uint64_t gStructureVersion = 1;
// Bumped right after any object's active flag or parent changes: what an object remembers of
// its ancestors' flags holds until then.
inline uint64_t gActivationVersion = 1;
inline uint64_t gEnabledVersion = 1;  // bumped whenever a component is enabled or disabled
template <class T>
struct TypedObjects {
  struct Entry {
    GameObject* go;
    T* comp;
  };
  uint64_t version = 0;
  std::vector<Entry> entries;  // every object's, in creation order, then component order
  static const std::vector<Entry>& Current() {
    static TypedObjects cache;
    if (cache.version != gStructureVersion) {
      cache.entries.clear();
      for (GameObject* g : AllObjects())
        for (const auto& c : g->components())
          if (auto p = dynamic_cast<T*>(c.get())) cache.entries.push_back({g, p});
      cache.version = gStructureVersion;
    }
    return cache.entries;
  }
};
}  // namespace detail

inline bool GameObject::activeInHierarchy() const {
  if (destroyed_) return false;
  return chainSeen_ == detail::gActivationVersion ? chainActive_ : ChainActive();
}
inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && go_ && go_->activeInHierarchy();
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
  for (const auto& e : detail::TypedObjects<T>::Current()) {
    GameObject* g = e.go;
    if (g->destroyed_ || (!includeInactive && !g->activeInHierarchy())) continue;
    // The object's first live one, as GetComponent gives.
    if (auto first = g->GetComponent<T>()) return first;
  }
  return nullptr;
}
template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (const auto& e : detail::TypedObjects<T>::Current()) {
    const GameObject* g = e.go;
    if (g->destroyed_ || (!includeInactive && !g->activeInHierarchy())) continue;
    if (!static_cast<const Component*>(e.comp)->destroyed()) out.push_back(e.comp);
  }
  return out;
}

// Single live instance helpers. Use in Awake / OnDestroy:
//   LastWins:    Instance = this;                      clear if Instance == this
//   ReplaceOld:  destroy the registered one's object, then Instance = this
//   FirstStays:  if Instance exists, destroy own object and return
template <class T>
struct SingleInstance {
  static inline T* Instance = nullptr;
  // Returns false when this copy must go (FirstStays): its object is destroyed.
  static bool RegisterFirstStays(T* self) {
    if (Instance && Instance != self) {
      Destroy(self->gameObject());
      return false;
    }
    Instance = self;
    return true;
  }
  static void RegisterLastWins(T* self) { Instance = self; }
  static void RegisterReplaceOld(T* self) {
    if (Instance && Instance != self && Instance->gameObject()) Destroy(Instance->gameObject());
    Instance = self;
  }
  static void Unregister(T* self) {
    if (Instance == self) Instance = nullptr;
  }
};

}  // namespace ns
