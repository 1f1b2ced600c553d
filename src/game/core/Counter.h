#pragma once
#include <limits>

namespace ns {

// A statistics counter of the saved record. It stops at its type's maximum: a counter that has
// counted that far stays there rather than wrapping round to a negative number, whoever counts.
// Reads as the plain integer.
template <class T>
class Counter {
 public:
  constexpr Counter(T v = 0) : v_(v) {}
  constexpr operator T() const { return v_; }

  Counter& operator++() {
    if (v_ < std::numeric_limits<T>::max()) ++v_;
    return *this;
  }
  T operator++(int) {
    T old = v_;
    ++*this;
    return old;
  }
  Counter& operator+=(T n) {
    T r;
    if (__builtin_add_overflow(v_, n, &r))
      r = n > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    v_ = r;
    return *this;
  }

 private:
  T v_;
};

// For JSON values built from a counter (events, the stored form).
template <class BasicJson, class T>
void to_json(BasicJson& j, const Counter<T>& c) {
  j = static_cast<T>(c);
}

}  // namespace ns
