#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace ns {

// The enabled components of one kind, in the order they were enabled. Components may enable or
// disable others (or themselves) while the list is being walked: removed ones are skipped, added
// ones wait for the next walk.
template <class T>
class ComponentRegistry {
 public:
  void Add(T* c) {
    if (index_.count(c)) return;
    index_[c] = items_.size();
    items_.push_back(c);
  }
  void Remove(T* c) {
    auto it = index_.find(c);
    if (it == index_.end()) return;
    items_[it->second] = nullptr;
    index_.erase(it);
    ++holes_;
    if (walking_ == 0 && holes_ > 32 && holes_ * 2 > items_.size()) Compact();
  }
  bool Contains(const T* c) const { return index_.count(const_cast<T*>(c)) != 0; }
  size_t size() const { return index_.size(); }
  void Clear() {
    items_.clear();
    index_.clear();
    holes_ = 0;
  }
  template <class F>
  void ForEach(F&& f) {
    ++walking_;
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i)
      if (T* c = items_[i]) f(c);
    if (--walking_ == 0 && holes_ > 0) Compact();
  }
  // A copy of the live entries, in order.
  std::vector<T*> Snapshot() const {
    std::vector<T*> out;
    out.reserve(index_.size());
    for (T* c : items_)
      if (c) out.push_back(c);
    return out;
  }

 private:
  void Compact() {
    size_t j = 0;
    for (size_t i = 0; i < items_.size(); ++i)
      if (T* c = items_[i]) {
        items_[j] = c;
        index_[c] = j;
        ++j;
      }
    items_.resize(j);
    holes_ = 0;
  }
  std::vector<T*> items_;
  std::unordered_map<T*, size_t> index_;
  size_t holes_ = 0;
  int walking_ = 0;
};

}  // namespace ns
