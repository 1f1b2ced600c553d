#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace ns {

namespace detail {
// The live object or component with this id, or null. Ids are never given out twice.
GameObject* LiveObject(ObjectId id);
Component* LiveComponent(ObjectId id);
}  // namespace detail

// A reference to an object, its transform or one of its components that is kept across frames.
// It holds the id, not the address, so it reads null once the target is destroyed, even when a
// new object was made at the same address since. Resolving costs one hash lookup.
// T may be incomplete where the Ref is declared; it must be complete where it is set or read.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Set(p); }
  Ref& operator=(T* p) {
    Set(p);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    id_ = 0;
    return *this;
  }

  T* get() const {
    CheckType();
    if (id_ == 0) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return detail::LiveObject(id_);
    } else if constexpr (std::is_same_v<T, Transform>) {
      GameObject* g = detail::LiveObject(id_);
      return g ? &g->transform() : nullptr;
    } else {
      return static_cast<T*>(detail::LiveComponent(id_));
    }
  }
  // Callers check the result (or the Ref) first: a destroyed target gives null here too.
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  // Whether it was ever set to a target, gone or not.
  bool empty() const { return id_ == 0; }
  // Same target (by id: a gone target never equals a new one at its address).
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* p) { return a.id_ == IdOf(p); }

 private:
  static constexpr void CheckType() {
    static_assert(std::is_same_v<T, GameObject> || std::is_same_v<T, Transform> ||
                      std::is_base_of_v<Component, T>,
                  "Ref<T> holds a GameObject, a Transform or a Component");
  }
  static ObjectId IdOf(const T* p) {
    CheckType();
    if (!p) return 0;
    if constexpr (std::is_same_v<T, Transform>)
      return p->gameObject() ? p->gameObject()->id() : 0;
    else
      return p->id();
  }
  void Set(T* p) { id_ = IdOf(p); }
  ObjectId id_ = 0;
};

}  // namespace ns
