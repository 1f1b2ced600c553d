/*
 * Keeps the registry of enabled colliders and answers rays, box queries and trigger events from
 * it. Each collider owns a slot whose cached shape is filed either in the XZ grid cells it covers
 * or in a list that is tested on every query. Update is the one path by which a changed shape
 * reaches the grid, and it also queues the slot for the next trigger pass. Frame hooks only mark a
 * sync as due; the first query or physics step after that does the scan. Slots are reused, so
 * anything remembered across passes must be checked by id as well.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"

namespace ns {

namespace {
// With 4-unit cells the grid spans at most 2048 units per side.
constexpr int kMaxGridCells = 512;  // per side
constexpr int kBigCells = 24 * 24;  // colliders covering more cells go to the always-tested list

// Runs on the first Add and registers the hooks once for the life of the process; Clear leaves
// them in place.
void EnsureHooks() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Engine::AddHook(Engine::Phase::Input, [] { PhysicsWorld::Get().MarkSyncDue(); });
  Engine::AddHook(Engine::Phase::PhysicsStep, [] {
    auto& w = PhysicsWorld::Get();
    // Marked due before the pass so that Sync really compares versions, and again after it because
    // trigger handlers may have moved things.
    w.MarkSyncDue();
    w.Sync();
    w.TriggerPass();
    w.MarkSyncDue();
  });
  Engine::AddHook(Engine::Phase::Animate, [] { PhysicsWorld::Get().MarkSyncDue(); });
  Engine::AddResetHandler([] { PhysicsWorld::Get().Clear(); });
}

Vector3 AbsScale(const Vector3& v) { return glm::abs(v); }
}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld w;
  return w;
}

PhysicsWorld::PhysicsWorld() = default;

uint32_t PhysicsWorld::NextStamp() {
  // Stamp 0 means "not visited yet" in a new entry. When the counter wraps, old stamps are wiped
  // and 0 is skipped, or an entry could look already visited and be left out of a query.
  if (++stamp_ == 0) {
    for (auto& e : entries_) e.stamp = 0;
    stamp_ = 1;
  }
  return stamp_;
}

Shape PhysicsWorld::ShapeOf(const Collider* c) {
  const Transform* t = c->transform();
  const Matrix4& m = t->localToWorldMatrix();
  Vector3 col[3] = {Vector3(m[0]), Vector3(m[1]), Vector3(m[2])};
  // Scale is read back as the lengths of the matrix columns, so it is never negative and includes
  // the scaling of parents.
  Vector3 scale{glm::length(col[0]), glm::length(col[1]), glm::length(col[2])};
  if (auto* cc = dynamic_cast<const CharacterController*>(c)) {
    // Always upright, whatever the object's rotation.
    Vector3 p = t->position() + cc->center * scale;
    float r = cc->radius * std::max(scale.x, scale.z);
    // Half the length of the core segment, without the round caps. Height 1.8 and radius 0.4 at
    // unit scale give 0.9 - 0.4 = 0.5; a height below the diameter gives 0, which is a sphere.
    float hh = std::max(cc->height * scale.y * 0.5f - r, 0.f);
    return Shape::MakeCapsule(p - Vector3(0, hh, 0), p + Vector3(0, hh, 0), r);
  }
  if (auto* b = dynamic_cast<const BoxCollider*>(c)) {
    Vector3 axes[3];
    for (int i = 0; i < 3; ++i) axes[i] = scale[i] > 1e-9f ? col[i] / scale[i] : Vec3::zero;
    // A collapsed axis has no direction to normalise, so the box falls back to world axes. Its
    // half size on that axis stays practically zero.
    if (scale.x <= 1e-9f || scale.y <= 1e-9f || scale.z <= 1e-9f) {
      axes[0] = Vec3::right;
      axes[1] = Vec3::up;
      axes[2] = Vec3::forward;
    }
    Vector3 c0 = Vector3(m * Vector4(b->center, 1));
    return Shape::MakeBox(c0, axes, AbsScale(b->size) * scale * 0.5f);
  }
  if (auto* s = dynamic_cast<const SphereCollider*>(c)) {
    Vector3 c0 = Vector3(m * Vector4(s->center, 1));
    // A sphere cannot become an ellipsoid here, so uneven scale uses the largest factor and the
    // result encloses the stretched shape.
    return Shape::MakeSphere(c0, std::fabs(s->radius) * std::max({scale.x, scale.y, scale.z}));
  }
  if (auto* k = dynamic_cast<const CapsuleCollider*>(c)) {
    Vector3 c0 = Vector3(m * Vector4(k->center, 1));
    Vector3 up = scale.y > 1e-9f ? col[1] / scale.y : Vec3::up;
    float r = std::fabs(k->radius) * std::max(scale.x, scale.z);
    float hh = std::max(std::fabs(k->height) * scale.y * 0.5f - r, 0.f);
    return Shape::MakeCapsule(c0 - up * hh, c0 + up * hh, r);
  }
  // A collider of some other type becomes a point at its position.
  return Shape::MakeSphere(t->position(), 0);
}

// Registers a collider and does nothing if it already has a slot. Freed slots are reused before
// the array grows, and the id is new each time, which tells this registration from earlier users
// of the slot.
void PhysicsWorld::Add(Collider* c) {
  EnsureHooks();
  if (c->physicsSlot_ >= 0) return;
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = uint32_t(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e = Entry{};
  e.collider = c;
  e.transform = c->transform();
  e.id = nextId_++;
  c->physicsSlot_ = int(slot);
  ++live_;
  Update(slot);
  // Fields are often set right after the component is added: read the shape again at the next
  // sync whatever the transform says.
  e.version = 0;
  syncDue_ = true;
}

// Safe to repeat: the slot is given up first, and the entry is touched only if it still belongs to
// this collider.
void PhysicsWorld::Remove(Collider* c) {
  int slot = c->physicsSlot_;
  if (slot < 0) return;
  c->physicsSlot_ = -1;
  if (size_t(slot) >= entries_.size() || entries_[slot].collider != c) return;
  Unlink(uint32_t(slot));
  // Ids start at 1, so the zero id left here makes every trigger pair that names the old one fail
  // its check in TriggerPass. The entry itself stays in the array, and loops skip it by its null
  // collider.
  entries_[slot] = Entry{};
  free_.push_back(uint32_t(slot));
  --live_;
}

// Drops all registrations but lets the id, pass and stamp counters run on. Colliders that outlive
// this lose their slot number, so a later Remove or destructor does not touch a slot that now
// belongs to another.
void PhysicsWorld::Clear() {
  for (auto& e : entries_)
    if (e.collider) e.collider->physicsSlot_ = -1;
  entries_.clear();
  free_.clear();
  fresh_.clear();
  live_ = 0;
  cells_.clear();
  bigs_.clear();
  gw_ = gd_ = 0;
  pairs_.clear();
  pairIndex_.clear();
  syncDue_ = true;
}

const PhysicsWorld::Entry* PhysicsWorld::EntryOf(const Collider* c) const {
  int s = c->physicsSlot_;
  if (s < 0 || size_t(s) >= entries_.size() || entries_[s].collider != c) return nullptr;
  return &entries_[s];
}

// Gives the inclusive range of cells under a box, cut to the grid, or false when there is no grid
// or no shared cell. With the grid starting at x = -20, a box from -3 to 5 covers columns floor(17
// / 4) = 4 to floor(25 / 4) = 6.
bool PhysicsWorld::CellRange(const Bounds& b, int& x0, int& z0, int& x1, int& z1) const {
  if (gw_ == 0) return false;
  Vector3 lo = b.min(), hi = b.max();
  x0 = int(std::floor((lo.x - gx0_) / cell_));
  z0 = int(std::floor((lo.z - gz0_) / cell_));
  x1 = int(std::floor((hi.x - gx0_) / cell_));
  z1 = int(std::floor((hi.z - gz0_) / cell_));
  if (x1 < 0 || z1 < 0 || x0 >= gw_ || z0 >= gd_) return false;
  x0 = std::max(x0, 0);
  z0 = std::max(z0, 0);
  x1 = std::min(x1, gw_ - 1);
  z1 = std::min(z1, gd_ - 1);
  return true;
}

// Takes a slot out of the big list or its cells. It relies on the stored range matching what was
// inserted, so it must run before that range is overwritten.
void PhysicsWorld::Unlink(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.big) {
    std::erase(bigs_, slot);
    e.big = false;
    return;
  }
  for (int z = e.cz0; z <= e.cz1; ++z)
    for (int x = e.cx0; x <= e.cx1; ++x) {
      // Order inside a cell does not matter, so the last slot fills the gap instead of shifting
      // the rest.
      auto& v = cells_[size_t(z) * gw_ + x];
      auto it = std::find(v.begin(), v.end(), slot);
      if (it != v.end()) {
        *it = v.back();
        v.pop_back();
      }
    }
  // Leaves an empty range, so unlinking again would visit no cell.
  e.cx1 = e.cx0 - 1;
  e.cz1 = e.cz0 - 1;
}

// Files a slot that is not linked anywhere at the moment; Update and Remove unlink first.
void PhysicsWorld::Insert(uint32_t slot) {
  Entry& e = entries_[slot];
  const Bounds& b = e.shape.aabb;
  Vector3 lo = b.min(), hi = b.max();
  float wx = (hi.x - lo.x) / cell_, wz = (hi.z - lo.z) / cell_;
  // The product is an upper estimate of the cells touched. A box of 80 by 80 units gives 21 * 21 =
  // 441 and goes in the grid; 100 by 100 gives 26 * 26 = 676, over 576, and goes to the big list.
  // Boxes with non-finite sizes also end there, before any conversion to cell numbers.
  if (!std::isfinite(wx) || !std::isfinite(wz) || (wx + 1) * (wz + 1) > kBigCells) {
    e.big = true;
    bigs_.push_back(slot);
    return;
  }
  bool inside = gw_ > 0 && lo.x >= gx0_ && lo.z >= gz0_ && hi.x < gx0_ + gw_ * cell_ &&
                hi.z < gz0_ + gd_ * cell_;
  if (!inside) {
    Regrid(b);
    return;  // Regrid inserted everything, this one included
  }
  CellRange(b, e.cx0, e.cz0, e.cx1, e.cz1);
  for (int z = e.cz0; z <= e.cz1; ++z)
    for (int x = e.cx0; x <= e.cx1; ++x) cells_[size_t(z) * gw_ + x].push_back(slot);
}

// Rebuilds the grid around all entries not marked big, plus the given box, and files them again.
// Existing cell lists are discarded, so every stored range is rewritten here or its entry is
// marked big.
void PhysicsWorld::Regrid(const Bounds& need) {
  Bounds all = need;
  for (auto& e : entries_)
    if (e.collider && !e.big) all.Encapsulate(e.shape.aabb);
  Vector3 lo = all.min(), hi = all.max();
  // Room to move outwards before another rebuild is needed. Colliders spanning 100 by 40 units get
  // a margin of 25, so the grid covers 150 by 90 units in 38 by 23 cells.
  float margin = std::max(16.f, 0.25f * std::max(hi.x - lo.x, hi.z - lo.z));
  lo -= Vector3(margin);
  hi += Vector3(margin);
  gw_ = std::clamp(int(std::ceil((hi.x - lo.x) / cell_)), 1, kMaxGridCells);
  gd_ = std::clamp(int(std::ceil((hi.z - lo.z) / cell_)), 1, kMaxGridCells);
  gx0_ = lo.x;
  gz0_ = lo.z;
  cells_.assign(size_t(gw_) * gd_, {});
  for (uint32_t s = 0; s < entries_.size(); ++s) {
    Entry& e = entries_[s];
    if (!e.collider || e.big) continue;
    Vector3 a = e.shape.aabb.min(), b = e.shape.aabb.max();
    bool inside =
        a.x >= gx0_ && a.z >= gz0_ && b.x < gx0_ + gw_ * cell_ && b.z < gz0_ + gd_ * cell_;
    if (!inside) {  // beyond the largest grid we keep
      e.big = true;
      bigs_.push_back(s);
      continue;
    }
    CellRange(e.shape.aabb, e.cx0, e.cz0, e.cx1, e.cz1);
    for (int z = e.cz0; z <= e.cz1; ++z)
      for (int x = e.cx0; x <= e.cx1; ++x) cells_[size_t(z) * gw_ + x].push_back(s);
  }
}

// Reads the shape again and refiles the slot only if its cells changed, which makes small moves
// cheap.
void PhysicsWorld::Update(uint32_t slot) {
  Entry& e = entries_[slot];
  Transform* t = e.collider->transform();
  e.shape = ShapeOf(e.collider);
  e.version = t->version();
  e.root = t->root();
  int x0, z0, x1, z1;
  bool same = !e.big && CellRange(e.shape.aabb, x0, z0, x1, z1) && x0 == e.cx0 && z0 == e.cz0 &&
              x1 == e.cx1 && z1 == e.cz1;
  if (same) {
    // Still inside the same cells, unless it now pokes out of the grid.
    Vector3 a = e.shape.aabb.min(), b = e.shape.aabb.max();
    // CellRange cuts to the edge, so a box sticking out can yield an unchanged range. It has to be
    // refiled all the same, because a ray walk does not go beyond the grid.
    same = a.x >= gx0_ && a.z >= gz0_ && b.x < gx0_ + gw_ * cell_ && b.z < gz0_ + gd_ * cell_;
  }
  if (!same) {
    Unlink(slot);
    Insert(slot);
  }
  // TriggerPass raises pass_ before it looks, so the coming pass has number pass_ + 1. With pass_
  // at 7 the slot is marked 8 and queued once, however often it changes before pass 8.
  if (e.movedPass != pass_ + 1) {
    e.movedPass = pass_ + 1;
    fresh_.push_back(slot);
  }
}

void PhysicsWorld::Sync(bool force) {
  // Many queries between two marks share one scan of the entries.
  if (!force && !syncDue_) return;
  syncDue_ = false;
  for (uint32_t s = 0; s < entries_.size(); ++s) {
    Entry& e = entries_[s];
    if (!e.collider) continue;
    if (force || e.transform->version() != e.version) Update(s);
  }
}

void PhysicsWorld::Refresh(Collider* c) {
  int s = c->physicsSlot_;
  if (s >= 0 && size_t(s) < entries_.size() && entries_[s].collider == c) Update(uint32_t(s));
}

// Finds the nearest hit by testing the big list first, then walking grid cells outwards from the
// origin. A closer hit lowers best, which tightens later tests and ends the walk sooner.
std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDist, uint32_t mask) {
  float len = glm::length(direction);
  // Written as negated comparisons so that NaN is rejected too.
  if (!(len > 1e-12f) || !(maxDist > 0) || mask == 0) return std::nullopt;
  Sync();
  Vector3 d = direction / len;
  float tEnd = std::isfinite(maxDist) ? maxDist : 1e9f;
  float best = tEnd;
  int bestSlot = -1;
  Vector3 bestN{0};
  uint32_t st = NextStamp();
  const Vector3 inv{1.f / d.x, 1.f / d.y, 1.f / d.z};  // infinities are fine for the slabs
  auto test = [&](uint32_t s) {
    Entry& e = entries_[s];
    // A collider filed in several cells is tested only once per ray.
    if (e.stamp == st) return;
    e.stamp = st;
    // Geometry first: most candidates are missed, and it spares reading the collider.
    const Vector3 lo = e.shape.aabb.min() - origin, hi = e.shape.aabb.max() - origin;
    float t0 = 0, t1 = best;
    for (int k = 0; k < 3; ++k) {
      float a = lo[k] * inv[k], b = hi[k] * inv[k];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
    }
    if (t0 > t1) return;
    float t;
    Vector3 n;
    if (!geom::Ray(e.shape, origin, d, best, t, n) || t > best) return;
    Collider* c = e.collider;
    if (c->isTrigger || !(mask & LayerMask::Bit(c->gameObject()->layer))) return;
    // best is lowered only after all filters pass, so a trigger, a masked layer or a disabled
    // collider cannot hide something behind it.
    if (c->isActiveAndEnabled()) {
      best = t;
      bestSlot = int(s);
      bestN = n;
    }
  };
  for (uint32_t s : bigs_) test(s);

  if (gw_ > 0) {
    // Clip the ray to the grid's rectangle, then walk its cells in order.
    float t0 = 0, t1 = best;
    const float lo[2] = {gx0_, gz0_}, hi[2] = {gx0_ + gw_ * cell_, gz0_ + gd_ * cell_};
    const float o2[2] = {origin.x, origin.z}, d2[2] = {d.x, d.z};
    bool miss = false;
    for (int i = 0; i < 2 && !miss; ++i) {
      if (std::fabs(d2[i]) < 1e-12f) {
        if (o2[i] < lo[i] || o2[i] >= hi[i]) miss = true;
        continue;
      }
      float a = (lo[i] - o2[i]) / d2[i], b = (hi[i] - o2[i]) / d2[i];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) miss = true;
    }
    if (!miss) {
      float px = origin.x + d.x * t0, pz = origin.z + d.z * t0;
      int ix = std::clamp(int(std::floor((px - gx0_) / cell_)), 0, gw_ - 1);
      int iz = std::clamp(int(std::floor((pz - gz0_) / cell_)), 0, gd_ - 1);
      int sx = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0), sz = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
      constexpr float inf = std::numeric_limits<float>::infinity();
      // Ray distance between two column or row borders: with direction x of 0.5 and 4-unit cells,
      // 4 / 0.5 = 8. An axis the ray does not move along gets infinity and is never stepped.
      float dtx = sx ? cell_ / std::fabs(d.x) : inf, dtz = sz ? cell_ / std::fabs(d.z) : inf;
      // Distance from the origin, not from the clipped start, to the first border ahead, so it
      // compares directly with best. From x = 9 at 0.5 per unit, the border at 12 is (12 - 9) /
      // 0.5 = 6 away.
      float nx = sx ? (gx0_ + (ix + (sx > 0 ? 1 : 0)) * cell_ - origin.x) / d.x : inf;
      float nz = sz ? (gz0_ + (iz + (sz > 0 ? 1 : 0)) * cell_ - origin.z) / d.z : inf;
      while (true) {
        for (uint32_t s : cells_[size_t(iz) * gw_ + ix]) test(s);
        float exitT = std::min(nx, nz);
        // A hit nearer than the exit of this cell cannot be beaten, since a collider found only in
        // later cells is entered later.
        if (best <= exitT || exitT > t1) break;
        if (nx < nz) {
          ix += sx;
          nx += dtx;
          if (ix < 0 || ix >= gw_) break;
        } else {
          iz += sz;
          nz += dtz;
          if (iz < 0 || iz >= gd_) break;
        }
      }
    }
  }
  if (bestSlot < 0) return std::nullopt;
  Entry& e = entries_[bestSlot];
  RaycastHit h;
  h.collider = e.collider;
  h.distance = best;
  h.point = origin + d * best;
  h.normal = bestN;
  h.transform = e.collider->hitTransform();
  return h;
}

// Finds overlaps that began or ended and sends the events afterwards. Only slots changed since the
// last pass are queried; a pair in which neither side changed is kept without a new test.
void PhysicsWorld::TriggerPass() {
  const uint32_t pass = ++pass_;
  std::vector<uint32_t> moved;
  // Taking the list leaves fresh_ empty, so colliders moved by handlers below are queued for the
  // next pass.
  moved.swap(fresh_);
  struct Ev {
    bool enter;
    uint32_t sa, ia, sb, ib;
  };
  std::vector<Ev> events;
  std::vector<uint32_t> near;
  for (uint32_t m : moved) {
    Entry& e = entries_[m];
    if (!e.collider) continue;
    near.clear();
    Query(e.shape.aabb, [&](Entry& o) { near.push_back(uint32_t(&o - entries_.data())); });
    for (uint32_t os : near) {
      if (os == m) continue;
      Entry& me = entries_[m];
      Entry& o = entries_[os];
      if (o.root == me.root) continue;
      if (!me.collider->isTrigger && !o.collider->isTrigger) continue;
      if (!geom::Overlap(me.shape, o.shape)) continue;
      if (!me.collider->isActiveAndEnabled() || !o.collider->isActiveAndEnabled()) continue;
      bool mFirst = me.id < o.id;
      // The smaller id goes in the upper half, so ids 3 and 7 give one key whichever side was
      // found first, and two movers do not start the pair twice.
      uint64_t key = mFirst ? (uint64_t(me.id) << 32 | o.id) : (uint64_t(o.id) << 32 | me.id);
      // The index stored is the place the pair takes when it is appended just below.
      auto [it, inserted] = pairIndex_.try_emplace(key, uint32_t(pairs_.size()));
      if (inserted) {
        Pair p = mFirst ? Pair{key, m, os, me.id, o.id, pass} : Pair{key, os, m, o.id, me.id, pass};
        pairs_.push_back(p);
        events.push_back({true, p.slotA, p.idA, p.slotB, p.idB});
      } else {
        pairs_[it->second].seenPass = pass;
      }
    }
  }
  // Pairs whose collider went away end silently; pairs with a mover that no longer overlap exit.
  size_t keep = 0;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    Pair& p = pairs_[i];
    const Entry& a = entries_[p.slotA];
    const Entry& b = entries_[p.slotB];
    bool alive = a.id == p.idA && b.id == p.idB;
    bool gone = !alive;
    // An unseen pair has ended only if one side was queried in this pass; otherwise nobody looked,
    // and it must stay.
    if (alive && (a.movedPass == pass || b.movedPass == pass) && p.seenPass != pass) {
      events.push_back({false, p.slotA, p.idA, p.slotB, p.idB});
      gone = true;
    }
    if (gone) {
      pairIndex_.erase(p.key);
      continue;
    }
    if (keep != i) {
      pairs_[keep] = p;
      // Survivors slide down in order, so the index has to follow each new place.
      pairIndex_[p.key] = uint32_t(keep);
    }
    ++keep;
  }
  pairs_.resize(keep);

  // Handlers can remove, add or clear colliders, so events carry slots and ids, and both sides are
  // checked again before each call. The size test covers a registry emptied by a handler.
  auto alive = [&](uint32_t s, uint32_t id) {
    return s < entries_.size() && entries_[s].id == id && entries_[s].collider;
  };
  std::vector<Component*> targets;
  for (const Ev& ev : events) {
    for (int side = 0; side < 2; ++side) {
      uint32_t s1 = side ? ev.sb : ev.sa, i1 = side ? ev.ib : ev.ia;
      uint32_t s2 = side ? ev.sa : ev.sb, i2 = side ? ev.ia : ev.ib;
      if (!alive(s1, i1) || !alive(s2, i2)) break;
      targets.clear();
      // Copied so that the loop does not walk the object's own list while its handlers run.
      for (auto& c : entries_[s1].collider->gameObject()->components()) targets.push_back(c.get());
      for (Component* c : targets) {
        if (!alive(s1, i1) || !alive(s2, i2)) break;
        if (!c->isActiveAndEnabled()) continue;
        Collider& other = *entries_[s2].collider;
        if (ev.enter)
          c->OnTriggerEnter(other);
        else
          c->OnTriggerExit(other);
      }
    }
  }
}

}  // namespace ns
