/*
 * Passes every call on to the single NavWorld instance and keeps no state of its own, so callers
 * need no handle. Build has to come first: until then IsWalkable, Raycast and both path searches
 * answer false, and ClosestWalkable hands back its input. Links added before a Build are dropped
 * by it. IsWalkable and Raycast use only x and z, so height plays no part.
 */
#include "engine/nav/Nav.h"
#include "engine/nav/NavWorld.h"

namespace ns {

void NavGrid::Build(int width, int depth, float cellSize, Vector3 origin,
                    const std::vector<bool>& walkable, float agentRadius) {
  NavWorld::Get().Build(width, depth, cellSize, origin, walkable, agentRadius);
}

void NavGrid::Clear() { NavWorld::Get().ClearArea(); }

bool NavGrid::built() { return NavWorld::Get().built(); }
Vector3 NavGrid::ClosestWalkable(const Vector3& p) { return NavWorld::Get().ClosestFree(p); }
bool NavGrid::IsWalkable(const Vector3& p) { return NavWorld::Get().PointFree(p.x, p.z); }
bool NavGrid::FindPath(const Vector3& a, const Vector3& b, std::vector<Vector3>& out) {
  return NavWorld::Get().FindPath(a, b, out);
}
bool NavGrid::Raycast(const Vector3& a, const Vector3& b) {
  return NavWorld::Get().SegmentClear(a.x, a.z, b.x, b.z);
}
uint64_t NavGrid::version() { return NavWorld::Get().version(); }
int NavGrid::AddLink(const Vector3& from, const Vector3& to, float cost, bool bothWays) {
  return NavWorld::Get().AddLink(from, to, cost, bothWays);
}
void NavGrid::RemoveLink(int id) { NavWorld::Get().RemoveLink(id); }
bool NavGrid::FindLinkedPath(const Vector3& a, const Vector3& b, NavLinkedPath& out) {
  return NavWorld::Get().FindLinkedPath(a, b, out);
}

}  // namespace ns
