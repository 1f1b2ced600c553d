#pragma once
// Walkable-area model built from the level's grid, path search with straightening, and agents
// that follow paths ignoring colliders.
#include <vector>

#include "engine/core/Object.h"

namespace ns {

// The walkable area: a grid of cells on the XZ plane at a fixed floor height.
class NavGrid {
 public:
  // origin: world position of cell (0,0)'s corner (x, z); cellSize in metres.
  // walkable[z * width + x] true where a monster can stand. agentRadius shrinks the area.
  static void Build(int width, int depth, float cellSize, Vector3 origin,
                    const std::vector<bool>& walkable, float agentRadius);
  static void Clear();
  static bool built();
  // Nearest walkable point to p (on the floor).
  static Vector3 ClosestWalkable(const Vector3& p);
  static bool IsWalkable(const Vector3& p);
  // Straightened path from a to b; false when b is cut off (the path then ends at the nearest
  // reachable point to b).
  static bool FindPath(const Vector3& a, const Vector3& b, std::vector<Vector3>& out);
};

class NavAgent : public Component {
 public:
  float speed = 3.5f;
  float acceleration = 8;
  float angularSpeed = 120;  // degrees per second
  float stoppingDistance = 0;
  float baseOffset = 0;
  bool isStopped = false;
  bool updateRotation = true;

  bool SetDestination(const Vector3& target);
  Vector3 destination() const { return destination_; }
  void ResetPath();
  bool hasPath() const { return !path_.empty(); }
  bool pathPending() const { return pending_; }
  float remainingDistance() const;
  Vector3 velocity() const { return velocity_; }
  void SetVelocity(const Vector3& v) { velocity_ = v; }
  bool Warp(const Vector3& p);
  const std::vector<Vector3>& path() const { return path_; }

  // Advanced once per frame by the nav module.
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Vector3 destination_{0};
  std::vector<Vector3> path_;
  size_t corner_ = 0;
  bool pending_ = false;
  Vector3 velocity_{0};
};

// Carves the walkable area while enabled (a box around its transform).
class NavObstacle : public Component {
 public:
  Vector3 center{0};
  Vector3 size{1};
  bool carving = true;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace ns
