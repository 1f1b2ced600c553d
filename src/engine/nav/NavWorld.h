#pragma once
// The nav module's state: the walkable grid with obstacle carving, path search, and the
// registries of agents and obstacles advanced once per frame.
#include <cstdint>
#include <vector>

#include "engine/nav/Nav.h"

namespace ns {

class NavWorld {
 public:
  static NavWorld& Get();

  void Build(int width, int depth, float cellSize, Vector3 origin,
             const std::vector<bool>& walkable, float agentRadius);
  void Clear();
  // Drops the walkable area only; agents and obstacles stay registered for the next build.
  void ClearArea();
  bool built() const { return w_ > 0; }
  uint64_t version() const { return version_; }
  float floorY() const { return origin_.y; }
  float cellSize() const { return cell_; }

  bool PointFree(float x, float z) const;
  bool SegmentClear(float ax, float az, float bx, float bz) const;
  Vector3 ClosestFree(const Vector3& p) const;
  // Returns false when b's nearest walkable point cannot be reached from a.
  bool FindPath(const Vector3& a, const Vector3& b, std::vector<Vector3>& out);

  int AddLink(const Vector3& from, const Vector3& to, float cost, bool bothWays);
  void RemoveLink(int id);
  bool FindLinkedPath(const Vector3& a, const Vector3& b, NavLinkedPath& out);

  void AddAgent(NavAgent* a);
  void RemoveAgent(NavAgent* a);
  void AddObstacle(NavObstacle* o);
  void RemoveObstacle(NavObstacle* o);
  void Tick(float dt);

 private:
  NavWorld() = default;
  int Index(int x, int z) const { return z * w_ + x; }
  bool InGrid(int x, int z) const { return x >= 0 && z >= 0 && x < w_ && z < d_; }
  bool Blocked(int x, int z) const {
    return !InGrid(x, z) || !base_[Index(x, z)] || carve_[Index(x, z)] > 0;
  }
  int CellX(float x) const;
  int CellZ(float z) const;
  void Recompute(int x0, int z0, int x1, int z1);
  float SquareDistance(int cx, int cz, float px, float pz) const;
  float SegmentSquareDistance(int cx, int cz, float ax, float az, float bx, float bz) const;
  void Carve(NavObstacle* o);
  void Uncarve(NavObstacle* o);
  Vector3 Floor(float x, float z) const { return {x, origin_.y, z}; }
  void UpdateComponents();
  int ComponentNear(int cell) const;

  int w_ = 0, d_ = 0;
  float cell_ = 1;
  Vector3 origin_{0};
  float radius_ = 0;
  int ring_ = 1;  // cells around a cell that the agent radius can reach
  std::vector<uint8_t> base_;
  std::vector<uint16_t> carve_;
  std::vector<uint8_t> free_;  // the agent's centre may stand at the cell centre
  std::vector<uint8_t> wide_;  // no blocked cell within the radius of any point of the cell
  uint64_t version_ = 1;
  uint64_t buildId_ = 0;

  // Search scratch, reused between searches.
  std::vector<float> g_;
  std::vector<int> parent_;
  std::vector<uint32_t> seen_;
  std::vector<uint32_t> closed_;
  uint32_t searchId_ = 0;
  std::vector<int> comp_;  // connected region of each free cell, -1 elsewhere
  uint64_t compVersion_ = 0;

  struct Link {
    int id;
    Vector3 from, to;
    float cost;
    bool bothWays;
  };
  std::vector<Link> links_;
  int nextLinkId_ = 1;

  std::vector<NavAgent*> agents_;
  std::vector<NavObstacle*> obstacles_;
};

}  // namespace ns
