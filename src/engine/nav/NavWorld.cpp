/*
 * Keeps a walkability grid and answers point, segment and path queries for a disc of the agent
 * radius. Build fills base_, obstacles add counts in carve_, and Recompute turns both into free_
 * and wide_, which the queries read. A change to base_ or carve_ therefore needs Recompute around
 * it and a new version_, by which agents and region labels notice stale data. FindPath snaps both
 * ends, tries a straight line, then searches and straightens; FindLinkedPath combines several such
 * searches. They share scratch arrays, so searches must not run concurrently. Tick updates
 * obstacles before agents, so agents step on the current area.
 */
#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ns {

namespace {
// Slack that lets a disc exactly touching a blocked square count as clear: with radius 0.5 the
// limit is 0.4999, so a distance of 0.5 passes despite rounding.
constexpr float kEps = 1e-4f;
constexpr float kSqrt2 = 1.41421356f;
// Factor on the heuristic; above 1 it can overestimate, so the cell path found is not guaranteed
// to be the shortest.
constexpr float kGreed = 1.2f;

// Called from Build, AddAgent and AddObstacle, whichever comes first; the static flag keeps Tick
// from being hooked twice and run twice a frame.
void EnsureHooks() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Engine::AddHook(Engine::Phase::Animate, [] { NavWorld::Get().Tick(Time::deltaTime); });
  Engine::AddResetHandler([] { NavWorld::Get().Clear(); });
}
}  // namespace

NavWorld& NavWorld::Get() {
  static NavWorld w;
  return w;
}

void NavWorld::Build(int width, int depth, float cellSize, Vector3 origin,
                     const std::vector<bool>& walkable, float agentRadius) {
  EnsureHooks();
  // The negated comparisons also reject NaN. A rejected grid leaves w_ at 0, so built() turns
  // false.
  if (width <= 0 || depth <= 0 || !(cellSize > 0) ||
      walkable.size() != size_t(width) * size_t(depth) || !(agentRadius >= 0)) {
    Log::Error("NavGrid::Build: bad grid (" + std::to_string(width) + " x " +
               std::to_string(depth) + ", " + std::to_string(walkable.size()) +
               " cells given); the walkable area is empty");
    w_ = d_ = 0;
    ++version_;
    return;
  }
  w_ = width;
  d_ = depth;
  cell_ = cellSize;
  origin_ = origin;
  radius_ = agentRadius;
  // Radius in cells, rounded up: 0.6 over 0.25 is 2.4, so 3 cells. The slack keeps an exact ratio
  // such as 2 from rounding up to 3.
  ring_ = int(std::ceil(agentRadius / cellSize - kEps));
  size_t n = size_t(w_) * d_;
  base_.assign(n, 0);
  for (size_t i = 0; i < n; ++i) base_[i] = walkable[i] ? 1 : 0;
  carve_.assign(n, 0);
  free_.assign(n, 0);
  wide_.assign(n, 0);
  g_.assign(n, 0);
  parent_.assign(n, -1);
  seen_.assign(n, 0);
  closed_.assign(n, 0);
  // The stamps above are zeroed with the counter, so the first search, number 1, matches no cell.
  searchId_ = 0;
  // Marks carvings of earlier grids as void, so Uncarve won't subtract them from the fresh counts.
  ++buildId_;
  links_.clear();
  Recompute(0, 0, w_ - 1, d_ - 1);
  for (NavObstacle* o : obstacles_) {
    // carve_ was just zeroed; with the flag still set, Carve would return early and leave the
    // obstacle out.
    o->carved_ = false;
    if (o->carving) Carve(o);
  }
  ++version_;
}

void NavWorld::ClearArea() {
  w_ = d_ = 0;
  links_.clear();
  for (NavAgent* a : agents_) a->ResetPath();
  for (NavObstacle* o : obstacles_) o->carved_ = false;
  ++version_;
}

// Full reset that also empties both registries, so a component that lives on takes part again only
// after it is re-added. Clearing carved_ makes a later RemoveObstacle skip the grid.
void NavWorld::Clear() {
  w_ = d_ = 0;
  links_.clear();
  base_.clear();
  carve_.clear();
  free_.clear();
  wide_.clear();
  for (NavAgent* a : agents_) a->path_.clear();
  agents_.clear();
  for (NavObstacle* o : obstacles_) o->carved_ = false;
  obstacles_.clear();
  ++version_;
}

// Points outside the grid map to the border cell, so the result is a valid index. Needs a built
// grid, since the clamp range is empty when w_ is 0.
int NavWorld::CellX(float x) const {
  return std::clamp(int(std::floor((x - origin_.x) / cell_)), 0, w_ - 1);
}
int NavWorld::CellZ(float z) const {
  return std::clamp(int(std::floor((z - origin_.z) / cell_)), 0, d_ - 1);
}

// Distance from a point to the nearest point of a cell's square, 0 inside it. For a square from 0
// to 1 and px = 1.3, dx is 0.3. Cells outside the grid work too, which lets the grid's edge act as
// a wall.
float NavWorld::SquareDistance(int cx, int cz, float px, float pz) const {
  float x0 = origin_.x + cx * cell_, z0 = origin_.z + cz * cell_;
  float dx = std::max({x0 - px, 0.f, px - (x0 + cell_)});
  float dz = std::max({z0 - pz, 0.f, pz - (z0 + cell_)});
  return std::sqrt(dx * dx + dz * dz);
}

// Distance between a segment and a cell's square. When they don't cross, the closest pair involves
// a segment end or a square corner, so two end distances and four corner distances are enough.
float NavWorld::SegmentSquareDistance(int cx, int cz, float ax, float az, float bx,
                                      float bz) const {
  float x0 = origin_.x + cx * cell_, z0 = origin_.z + cz * cell_;
  float x1 = x0 + cell_, z1 = z0 + cell_;
  // Does the segment cross the square? (Liang-Barsky clip.)
  float t0 = 0, t1 = 1, dx = bx - ax, dz = bz - az;
  // Narrows t0..t1, the part of the segment inside the square, by one side. For a span of 0 to 1
  // and ax = -1, dx = 4, the two x sides give 0.25 and 0.5. A parallel segment passes only when it
  // lies on the inner side.
  auto clip = [&](float p, float q) {
    if (std::fabs(p) < 1e-12f) return q >= 0;
    float r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (clip(-dx, ax - x0) && clip(dx, x1 - ax) && clip(-dz, az - z0) && clip(dz, z1 - az)) return 0;
  float best = std::min(SquareDistance(cx, cz, ax, az), SquareDistance(cx, cz, bx, bz));
  float l2 = dx * dx + dz * dz;
  const float cxs[4] = {x0, x1, x0, x1}, czs[4] = {z0, z0, z1, z1};
  for (int i = 0; i < 4; ++i) {
    // Projects the corner onto the segment, held between its ends; a segment of no length uses its
    // start and avoids dividing by zero.
    float t =
        l2 > 1e-12f ? std::clamp(((cxs[i] - ax) * dx + (czs[i] - az) * dz) / l2, 0.f, 1.f) : 0.f;
    float ex = ax + dx * t - cxs[i], ez = az + dz * t - czs[i];
    best = std::min(best, std::sqrt(ex * ex + ez * ez));
  }
  return best;
}

// Rederives free_ and wide_ for a rectangle, clipped to the grid. A cell depends on blocked cells
// up to ring_ away, so callers must pass the changed area widened by at least that much.
void NavWorld::Recompute(int x0, int z0, int x1, int z1) {
  x0 = std::max(x0, 0);
  z0 = std::max(z0, 0);
  x1 = std::min(x1, w_ - 1);
  z1 = std::min(z1, d_ - 1);
  const float thr = radius_ - kEps;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      int i = Index(x, z);
      if (Blocked(x, z)) {
        free_[i] = wide_[i] = 0;
        continue;
      }
      float cx = origin_.x + (x + 0.5f) * cell_, cz = origin_.z + (z + 0.5f) * cell_;
      bool fr = true, wd = true;
      for (int dz = -ring_; dz <= ring_; ++dz)
        for (int dx = -ring_; dx <= ring_; ++dx) {
          if (!Blocked(x + dx, z + dz)) continue;
          // Any blocked cell in the ring costs the cell its wide_ mark, but only one nearer than
          // the radius to the centre costs it free_. With cell 1 and radius 0.4, a blocked
          // neighbour is 0.5 away: free, not wide.
          wd = false;
          if (SquareDistance(x + dx, z + dz, cx, cz) < thr) fr = false;
        }
      free_[i] = fr;
      wide_[i] = wd;
    }
}

bool NavWorld::PointFree(float x, float z) const {
  if (!built()) return false;
  float fx = (x - origin_.x) / cell_, fz = (z - origin_.z) / cell_;
  // Tested before the cast, because int(-0.5) is 0 and would let a point outside the grid into
  // cell 0.
  if (fx < 0 || fz < 0 || fx >= w_ || fz >= d_) return false;
  int cx = int(fx), cz = int(fz);
  if (Blocked(cx, cz)) return false;
  // Shortcut for open floor. Otherwise the point itself is measured, so the answer can differ from
  // free_, which speaks for the cell centre only.
  if (wide_[Index(cx, cz)]) return true;
  const float thr = radius_ - kEps;
  for (int dz = -ring_; dz <= ring_; ++dz)
    for (int dx = -ring_; dx <= ring_; ++dx)
      if (Blocked(cx + dx, cz + dz) && SquareDistance(cx + dx, cz + dz, x, z) < thr) return false;
  return true;
}

// Walks the cells the segment crosses, in order, and checks the disc's clearance at each. An end
// that isn't free fails at once, so callers snap points with ClosestFree first.
bool NavWorld::SegmentClear(float ax, float az, float bx, float bz) const {
  if (!built()) return false;
  if (!PointFree(ax, az) || !PointFree(bx, bz)) return false;
  const float thr = radius_ - kEps;
  auto cellOk = [&](int cx, int cz) {
    if (Blocked(cx, cz)) return false;
    if (wide_[Index(cx, cz)]) return true;
    for (int dz = -ring_; dz <= ring_; ++dz)
      for (int dx = -ring_; dx <= ring_; ++dx)
        if (Blocked(cx + dx, cz + dz) &&
            SegmentSquareDistance(cx + dx, cz + dz, ax, az, bx, bz) < thr)
          return false;
    return true;
  };
  float fx = (ax - origin_.x) / cell_, fz = (az - origin_.z) / cell_;
  float gx = (bx - origin_.x) / cell_, gz = (bz - origin_.z) / cell_;
  int cx = int(std::floor(fx)), cz = int(std::floor(fz));
  int ex = int(std::floor(gx)), ez = int(std::floor(gz));
  float dx = gx - fx, dz = gz - fz;
  int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sz = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
  constexpr float inf = std::numeric_limits<float>::infinity();
  // tx and tz are the fractions of the segment at which it next crosses a cell border on each
  // axis, and tdx and tdz the fractions per whole cell. With fx = 0.25 and dx = 2, tdx is 0.5 and
  // tx is 0.375. An axis without movement gets infinity and is never stepped.
  float tdx = sx ? 1.f / std::fabs(dx) : inf, tdz = sz ? 1.f / std::fabs(dz) : inf;
  float tx = sx ? ((sx > 0 ? cx + 1 - fx : fx - cx) * tdx) : inf;
  float tz = sz ? ((sz > 0 ? cz + 1 - fz : fz - cz) * tdz) : inf;
  // Bounds the walk at the border crossings needed plus a few spare, so rounding that misses the
  // end cell can't loop forever.
  int guard = std::abs(ex - cx) + std::abs(ez - cz) + 4;
  while (guard-- > 0) {
    if (!cellOk(cx, cz)) return false;
    if (cx == ex && cz == ez) return true;
    if (std::fabs(tx - tz) < 1e-6f) {
      // Through a corner: both side cells are touched.
      if (!cellOk(cx + sx, cz) || !cellOk(cx, cz + sz)) return false;
      cx += sx;
      cz += sz;
      tx += tdx;
      tz += tdz;
    } else if (tx < tz) {
      cx += sx;
      tx += tdx;
    } else {
      cz += sz;
      tz += tdz;
    }
    if (tx > 1 + 1e-6f && tz > 1 + 1e-6f && !(cx == ex && cz == ez)) {
      // Float drift at the very end: the last cell is the end point's.
      return cellOk(ex, ez);
    }
  }
  return true;
}

// Searches square rings of cells outwards from p and keeps the nearest free point. Without a grid
// it returns p as is; when nothing is free it returns p at floor height, so the result isn't
// always walkable.
Vector3 NavWorld::ClosestFree(const Vector3& p) const {
  if (!built()) return p;
  if (PointFree(p.x, p.z)) return Floor(p.x, p.z);
  int pcx = CellX(p.x), pcz = CellZ(p.z);
  float best = std::numeric_limits<float>::infinity();
  Vector3 result = Floor(p.x, p.z);
  // Keeps candidates just inside their cell; a point right on the border could be counted to a
  // blocked neighbour.
  const float m = std::min(cell_ * 1e-3f, 1e-3f);
  int maxRing = std::max(w_, d_);
  for (int R = 0; R <= maxRing; ++R) {
    // Ring R is at least R - 1 cells away, so farther rings can't win. With cell 0.5 and a hit at
    // 0.7, ring 3 starts at 1.0 and ends the search. best holds a squared distance, hence the
    // root.
    if (R > 1 && float(R - 1) * cell_ > std::sqrt(best)) break;
    for (int z = pcz - R; z <= pcz + R; ++z)
      for (int x = pcx - R; x <= pcx + R; ++x) {
        if (std::max(std::abs(x - pcx), std::abs(z - pcz)) != R) continue;
        if (!InGrid(x, z) || Blocked(x, z)) continue;
        float x0 = origin_.x + x * cell_, z0 = origin_.z + z * cell_;
        float qx = std::clamp(p.x, x0 + m, x0 + cell_ - m);
        float qz = std::clamp(p.z, z0 + m, z0 + cell_ - m);
        if (!PointFree(qx, qz)) {
          float cx = x0 + 0.5f * cell_, cz = z0 + 0.5f * cell_;
          if (!free_[Index(x, z)]) continue;
          // Slide from the free centre towards the clamped point as far as it stays free.
          float lo = 0, hi = 1;
          // Fourteen halvings narrow the spot to 1/16384 of the way. lo moves only to points that
          // tested free, so the result is free as well.
          for (int it = 0; it < 14; ++it) {
            float mid = (lo + hi) * 0.5f;
            if (PointFree(cx + (qx - cx) * mid, cz + (qz - cz) * mid))
              lo = mid;
            else
              hi = mid;
          }
          qx = cx + (qx - cx) * lo;
          qz = cz + (qz - cz) * lo;
        }
        float d2 = (qx - p.x) * (qx - p.x) + (qz - p.z) * (qz - p.z);
        if (d2 < best) {
          best = d2;
          result = Floor(qx, qz);
        }
      }
  }
  return result;
}

// out starts with the snapped start point. It is empty without a grid and holds only the start
// when no free cell is near it. a and b must not refer into out, which is emptied before they are
// read.
bool NavWorld::FindPath(const Vector3& a, const Vector3& b, std::vector<Vector3>& out) {
  out.clear();
  if (!built()) return false;
  Vector3 s = ClosestFree(a), g = ClosestFree(b);
  if (SegmentClear(s.x, s.z, g.x, g.z)) {
    out = {s, g};
    return true;
  }
  const int sc = Index(CellX(s.x), CellZ(s.z));
  int gc = Index(CellX(g.x), CellZ(g.z));
  // Must run before ComponentNear reads the labels. Comparing regions first tells a cut-off goal
  // without flooding the whole region.
  UpdateComponents();
  const int startComp = ComponentNear(sc);
  if (startComp < 0) {
    out = {s};
    return false;
  }
  bool reachable = ComponentNear(gc) == startComp;
  if (!reachable) {
    // Cut off: head for the cell of our own region nearest to the goal instead.
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < w_ * d_; ++i) {
      if (comp_[i] != startComp) continue;
      float cx = origin_.x + (i % w_ + 0.5f) * cell_, cz = origin_.z + (i / w_ + 0.5f) * cell_;
      float d2 = (cx - g.x) * (cx - g.x) + (cz - g.z) * (cz - g.z);
      if (d2 < best) {
        best = d2;
        gc = i;
      }
    }
  }
  // The goal in cell units, shifted so that whole numbers are cell centres: with origin 0 and cell
  // 0.5, x = 1.75 gives 3.
  const float gcx = (g.x - origin_.x) / cell_ - 0.5f, gcz = (g.z - origin_.z) / cell_ - 0.5f;
  // Length of the shortest walk in eight directions on an open grid: 5 by 2 cells gives 5 + 0.414
  // * 2 = 5.83, that is two diagonals and three straight steps.
  auto h = [&](int i) {
    float dx = std::fabs(float(i % w_) - gcx), dz = std::fabs(float(i / w_) - gcz);
    return std::max(dx, dz) + (kSqrt2 - 1) * std::min(dx, dz);
  };
  // Cells stamped with an older number count as untouched, so the arrays need no clearing per
  // search. When the counter wraps to 0, old stamps could match again and are wiped.
  if (++searchId_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    std::fill(closed_.begin(), closed_.end(), 0);
    searchId_ = 1;
  }
  const uint32_t id = searchId_;
  using Node = std::pair<float, int>;
  // A cell that gets cheaper is pushed again instead of updated; its leftover entries are skipped
  // once it is closed.
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
  g_[sc] = 0;
  parent_[sc] = -1;
  seen_[sc] = id;
  open.push({h(sc), sc});
  int bestCell = sc;
  float bestH = h(sc);
  bool found = false;
  static const int dxs[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static const int dzs[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open.empty()) {
    auto [f, i] = open.top();
    open.pop();
    if (closed_[i] == id) continue;
    closed_[i] = id;
    float hi = h(i);
    if (hi < bestH) {
      bestH = hi;
      bestCell = i;
    }
    if (i == gc) {
      found = true;
      break;
    }
    int x = i % w_, z = i / w_;
    for (int k = 0; k < 8; ++k) {
      int nx = x + dxs[k], nz = z + dzs[k];
      if (!InGrid(nx, nz)) continue;
      int n = Index(nx, nz);
      // The goal cell is let in even when its centre isn't free, since the goal point itself may
      // be.
      if (!free_[n] && n != gc) continue;
      if (closed_[n] == id) continue;
      float cost = 1;
      // From (2,2) to (3,3), both (3,2) and (2,3) must be free. UpdateComponents has to keep the
      // same rule, or the labels would promise ways the search can't take.
      if (k >= 4) {
        // No cutting corners past a blocked cell.
        if (!free_[Index(nx, z)] || !free_[Index(x, nz)]) continue;
        cost = kSqrt2;
      }
      float ng = g_[i] + cost;
      if (seen_[n] != id || ng < g_[n]) {
        seen_[n] = id;
        g_[n] = ng;
        parent_[n] = i;
        // Weighted towards the goal: in a maze this expands a fraction of the cells, and the
        // straightening afterwards irons out the small detours it may take.
        open.push({ng + h(n) * kGreed, n});
      }
    }
  }
  // For a cut-off goal the search may well reach the substitute cell, yet the caller must still be
  // told that b wasn't reached.
  found = found && reachable;
  int endCell = closed_[gc] == id ? gc : bestCell;
  Vector3 end = g;
  if (!found) {
    // Nearest reachable point to the goal inside the best cell.
    int ex = endCell % w_, ez = endCell / w_;
    float x0 = origin_.x + ex * cell_, z0 = origin_.z + ez * cell_;
    float cx = x0 + 0.5f * cell_, cz = z0 + 0.5f * cell_;
    if (endCell == sc) {
      cx = s.x;
      cz = s.z;
    }
    float qx = std::clamp(g.x, x0, x0 + cell_), qz = std::clamp(g.z, z0, z0 + cell_);
    float lo = 0, hi = 1;
    if (!SegmentClear(cx, cz, qx, qz)) {
      for (int it = 0; it < 14; ++it) {
        float mid = (lo + hi) * 0.5f;
        if (SegmentClear(cx, cz, cx + (qx - cx) * mid, cz + (qz - cz) * mid))
          lo = mid;
        else
          hi = mid;
      }
    }
    end = Floor(cx + (qx - cx) * lo, cz + (qz - cz) * lo);
  }
  std::vector<int> cells;
  for (int i = endCell; i >= 0; i = parent_[i]) {
    cells.push_back(i);
    if (i == sc) break;
  }
  std::reverse(cells.begin(), cells.end());
  // Only the cells where the walk turns are candidates for corners.
  std::vector<Vector3> raw;
  raw.push_back(s);
  for (size_t k = 1; k + 1 < cells.size(); ++k) {
    int i = cells[k], prev = cells[k - 1], next = cells[k + 1];
    // Compares index steps to spot a straight run. The cells next to either end stay, because s
    // and end needn't lie on cell centres: of five cells in a row, the second and fourth are kept
    // and the third dropped.
    if (k > 1 && k + 2 < cells.size() && i - prev == next - i) continue;
    raw.push_back(Floor(origin_.x + (i % w_ + 0.5f) * cell_, origin_.z + (i / w_ + 0.5f) * cell_));
  }
  raw.push_back(end);
  // Straighten: from each kept corner, skip ahead while the next point is in clear sight.
  out.push_back(raw[0]);
  size_t anchor = 0;
  // A point is kept when the one after it can't be seen from the last kept corner. For s, A, B,
  // end, where s sees B but not end, the result is s, B, end.
  for (size_t k = 1; k + 1 < raw.size(); ++k) {
    if (!SegmentClear(raw[anchor].x, raw[anchor].z, raw[k + 1].x, raw[k + 1].z)) {
      out.push_back(raw[k]);
      anchor = k;
    }
  }
  if (raw.size() > 1) out.push_back(raw.back());
  return found;
}

// Rejects negative, NaN and infinite costs; a negative one would break the early skips in
// FindLinkedPath. Ids count up from 1 and aren't reused after a Build, so an old id can't remove a
// newer link.
int NavWorld::AddLink(const Vector3& from, const Vector3& to, float cost, bool bothWays) {
  if (!(cost >= 0) || !std::isfinite(cost)) {
    Log::Error("NavGrid::AddLink: bad cost " + std::to_string(cost) + "; link ignored");
    return -1;
  }
  links_.push_back({nextLinkId_, from, to, cost, bothWays});
  return nextLinkId_++;
}

void NavWorld::RemoveLink(int id) {
  std::erase_if(links_, [id](const Link& l) { return l.id == id; });
}

namespace {
float PathMetres(const std::vector<Vector3>& p) {
  float len = 0;
  for (size_t i = 1; i < p.size(); ++i) len += std::hypot(p[i].x - p[i - 1].x, p[i].z - p[i - 1].z);
  return len;
}
float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

// The way on foot sets the length to beat, and a link replaces it only when strictly shorter: 5 to
// the entry, cost 10 and 8 beyond make 23, which beats 40. If nothing reaches b, the corners of
// the partial way on foot remain.
bool NavWorld::FindLinkedPath(const Vector3& a, const Vector3& b, NavLinkedPath& out) {
  out = NavLinkedPath{};
  out.complete = FindPath(a, b, out.corners);
  // Infinity lets any complete way through a link win when walking fails.
  out.length = out.complete ? PathMetres(out.corners) : std::numeric_limits<float>::infinity();
  std::vector<Vector3> in, away;
  for (const Link& l : links_)
    for (int dir = 0; dir < (l.bothWays ? 2 : 1); ++dir) {
      const Vector3& enter = dir ? l.to : l.from;
      const Vector3& leave = dir ? l.from : l.to;
      // Straight lines are never longer than the way on foot: skip links that cannot win.
      if (FlatDistance(a, enter) + l.cost + FlatDistance(leave, b) >= out.length) continue;
      if (!FindPath(a, enter, in)) continue;
      const float first = PathMetres(in) + l.cost;
      // The same bound again, now with the real first leg, to spare the second search.
      if (first + FlatDistance(leave, b) >= out.length) continue;
      if (!FindPath(leave, b, away)) continue;
      const float total = first + PathMetres(away);
      if (total >= out.length) continue;
      out.length = total;
      out.complete = true;
      out.link = l.id;
      // The entry is the last corner of the first leg: with three corners there it is index 2, and
      // index 3 is the exit.
      out.linkCorner = int(in.size()) - 1;
      out.corners = in;
      out.corners.insert(out.corners.end(), away.begin(), away.end());
    }
  if (!out.complete) out.length = PathMetres(out.corners);
  return out.complete;
}

// Labels connected regions by flood fill, redone only when version_ has moved on. The explicit
// stack keeps large areas from exhausting the call stack, and labelling a cell as it is pushed
// keeps it from being pushed twice.
void NavWorld::UpdateComponents() {
  if (compVersion_ == version_ && comp_.size() == size_t(w_) * d_) return;
  compVersion_ = version_;
  comp_.assign(size_t(w_) * d_, -1);
  std::vector<int> stack;
  int label = 0;
  for (int start = 0; start < w_ * d_; ++start) {
    if (!free_[start] || comp_[start] >= 0) continue;
    comp_[start] = label;
    stack.push_back(start);
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      int x = i % w_, z = i / w_;
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, nz = z + dz;
          if ((!dx && !dz) || !InGrid(nx, nz)) continue;
          int n = Index(nx, nz);
          if (!free_[n] || comp_[n] >= 0) continue;
          // Same moves as the search: diagonals only past two free sides.
          if (dx && dz && (!free_[Index(nx, z)] || !free_[Index(x, nz)])) continue;
          comp_[n] = label;
          stack.push_back(n);
        }
    }
    ++label;
  }
}

// Needs current labels from UpdateComponents. The first labelled neighbour in scan order decides;
// -1 means none of them is free.
int NavWorld::ComponentNear(int i) const {
  if (comp_[i] >= 0) return comp_[i];
  // A point may stand in a cell whose centre is too close to a wall: use a free neighbour.
  int x = i % w_, z = i / w_;
  for (int dz = -1; dz <= 1; ++dz)
    for (int dx = -1; dx <= 1; ++dx)
      if (InGrid(x + dx, z + dz) && comp_[Index(x + dx, z + dz)] >= 0)
        return comp_[Index(x + dx, z + dz)];
  return -1;
}

// Ignores duplicates, so an agent isn't stepped twice a frame. The pointer isn't owned and has to
// be removed before the agent dies.
void NavWorld::AddAgent(NavAgent* a) {
  EnsureHooks();
  if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
}
void NavWorld::RemoveAgent(NavAgent* a) { std::erase(agents_, a); }

void NavWorld::AddObstacle(NavObstacle* o) {
  EnsureHooks();
  if (std::find(obstacles_.begin(), obstacles_.end(), o) == obstacles_.end())
    obstacles_.push_back(o);
  // Carves at once rather than at the next Tick, so queries later in the same frame already see
  // the obstacle.
  if (o->carving) Carve(o);
}
void NavWorld::RemoveObstacle(NavObstacle* o) {
  Uncarve(o);
  std::erase(obstacles_, o);
}

void NavWorld::Carve(NavObstacle* o) {
  // Noted even when nothing is carved, so it matches the pose used below and Tick reacts only to
  // later moves.
  o->seenVersion_ = o->transform()->version();
  if (!built() || o->carved_) return;
  // Only the x and z extents of the transformed bounds are used, so the obstacle blocks whatever
  // its height.
  Bounds b = Bounds(o->center, o->size).Transformed(o->transform()->localToWorldMatrix());
  Vector3 lo = b.min(), hi = b.max();
  const float m = 1e-3f;
  // The margin keeps a box that just touches a border out of the next cell: with origin 0 and cell
  // 1, a box from 2 to 4 takes cells 2 and 3.
  int x0 = int(std::floor((lo.x - origin_.x) / cell_ + m));
  int z0 = int(std::floor((lo.z - origin_.z) / cell_ + m));
  int x1 = int(std::ceil((hi.x - origin_.x) / cell_ - m)) - 1;
  int z1 = int(std::ceil((hi.z - origin_.z) / cell_ - m)) - 1;
  x0 = std::max(x0, 0);
  z0 = std::max(z0, 0);
  x1 = std::min(x1, w_ - 1);
  z1 = std::min(z1, d_ - 1);
  o->x0_ = x0;
  o->z0_ = z0;
  o->x1_ = x1;
  o->z1_ = z1;
  // Set even when the box lies off the grid, so Tick doesn't retry it every frame until it moves.
  o->carved_ = true;
  o->gridBuild_ = buildId_;
  if (x0 > x1 || z0 > z1) return;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) ++carve_[Index(x, z)];
  Recompute(x0 - ring_ - 1, z0 - ring_ - 1, x1 + ring_ + 1, z1 + ring_ + 1);
  ++version_;
}

void NavWorld::Uncarve(NavObstacle* o) {
  if (!o->carved_) return;
  o->carved_ = false;
  // After a new Build the counts no longer include this obstacle. Otherwise the rectangle stored
  // by Carve is given back, not one from the transform, which may have moved since.
  if (!built() || o->gridBuild_ != buildId_ || o->x0_ > o->x1_ || o->z0_ > o->z1_) return;
  for (int z = o->z0_; z <= o->z1_; ++z)
    for (int x = o->x0_; x <= o->x1_; ++x) {
      auto& c = carve_[Index(x, z)];
      if (c > 0) --c;
    }
  Recompute(o->x0_ - ring_ - 1, o->z0_ - ring_ - 1, o->x1_ + ring_ + 1, o->z1_ + ring_ + 1);
  ++version_;
}

void NavWorld::Tick(float dt) {
  for (NavObstacle* o : obstacles_) {
    // carving is a plain field, so a toggle is noticed only here, by comparing it with carved_.
    bool want = o->carving;
    if (want && o->carved_ && o->transform()->version() != o->seenVersion_) {
      // Has to come first, because Carve does nothing while carved_ is set and Uncarve needs the
      // old rectangle.
      Uncarve(o);
      Carve(o);
    } else if (want && !o->carved_) {
      Carve(o);
    } else if (!want && o->carved_) {
      Uncarve(o);
    }
  }
  // Step may not add or remove agents, but copy anyway: cheap and safe.
  std::vector<NavAgent*> list = agents_;
  for (NavAgent* a : list) a->Step(dt);
}

}  // namespace ns
