#pragma once
// The physics module's registry of enabled colliders: a uniform grid over the XZ plane as broad
// phase, cached world shapes, and the trigger pairs between passes.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/Shape.h"

namespace ns {

class PhysicsWorld {
 public:
  static PhysicsWorld& Get();

  struct Entry {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    uint32_t id = 0;  // fresh on every enable, so stale pairs die with the old id
    Shape shape;
    uint64_t version = 0;
    Transform* root = nullptr;
    int cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;  // grid cells covered
    bool big = false;                          // too large for the grid: always tested
    uint32_t stamp = 0;                        // query mailbox
    uint32_t movedPass = 0;
  };

  void Add(Collider* c);
  void Remove(Collider* c);
  void Clear();

  // Brings cached shapes up to date with transforms when something may have moved since the
  // last look (new frame, physics step, new collider). force re-reads every collider.
  void Sync(bool force = false);
  void MarkSyncDue() { syncDue_ = true; }
  // Re-reads one collider now (the character controller after it moved itself).
  void Refresh(Collider* c);

  std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& dir, float maxDist,
                                    uint32_t mask);
  // Calls fn(entry) once for every entry whose box may overlap the given box.
  template <class Fn>
  void Query(const Bounds& box, Fn&& fn);

  void TriggerPass();

  const Entry* EntryOf(const Collider* c) const;
  // The collider's world shape from its fields and transform as they are now.
  static Shape ShapeOf(const Collider* c);
  size_t size() const { return live_; }

 private:
  PhysicsWorld();
  void Insert(uint32_t slot);
  void Unlink(uint32_t slot);
  void Update(uint32_t slot);
  void Regrid(const Bounds& need);
  bool CellRange(const Bounds& b, int& x0, int& z0, int& x1, int& z1) const;
  uint32_t NextStamp();

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> fresh_;  // added since the last trigger pass
  size_t live_ = 0;
  uint32_t nextId_ = 1;
  uint32_t stamp_ = 0;
  uint32_t pass_ = 0;
  bool syncDue_ = true;

  // Grid.
  float cell_ = 4.f;
  float gx0_ = 0, gz0_ = 0;
  int gw_ = 0, gd_ = 0;
  std::vector<std::vector<uint32_t>> cells_;
  std::vector<uint32_t> bigs_;

  struct Pair {
    uint64_t key;
    uint32_t slotA, slotB, idA, idB;
    uint32_t seenPass;
  };
  std::vector<Pair> pairs_;  // in the order they began, for a stable event order
  std::unordered_map<uint64_t, uint32_t> pairIndex_;
};

template <class Fn>
void PhysicsWorld::Query(const Bounds& box, Fn&& fn) {
  uint32_t st = NextStamp();
  for (uint32_t s : bigs_) {
    Entry& e = entries_[s];
    if (e.stamp == st) continue;
    e.stamp = st;
    if (e.shape.aabb.Intersects(box)) fn(e);
  }
  int x0, z0, x1, z1;
  if (!CellRange(box, x0, z0, x1, z1)) return;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x)
      for (uint32_t s : cells_[size_t(z) * gw_ + x]) {
        Entry& e = entries_[s];
        if (e.stamp == st) continue;
        e.stamp = st;
        if (e.shape.aabb.Intersects(box)) fn(e);
      }
}

}  // namespace ns
