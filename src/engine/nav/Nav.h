#pragma once
// Walkable-area model built from the level's grid, path search with straightening, and agents
// that follow paths ignoring colliders.
#include <vector>

#include "engine/core/Object.h"

namespace ns {

// A way found by NavGrid::FindLinkedPath: corners as FindPath gives them, and where it goes
// through a link.
struct NavLinkedPath {
  std::vector<Vector3> corners;
  int link = -1;        // the link taken, -1 when the way is on foot
  int linkCorner = -1;  // corners[linkCorner] enters the link, corners[linkCorner + 1] leaves it
  float length = 0;     // metres on foot along the corners, plus the link's cost
  bool complete = false;
};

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
  // True when a disc of the agent radius can travel straight from a to b.
  static bool Raycast(const Vector3& a, const Vector3& b);
  // Bumped whenever the walkable area changes (build, clear, obstacles).
  static uint64_t version();

  // Links: ways between two walkable points that the grid cannot show (a lift between floors
  // or far rooms), at a cost in metres. Only FindLinkedPath takes them; FindPath and agents
  // never do. A new Build drops every link. Returns the link's id.
  static int AddLink(const Vector3& from, const Vector3& to, float cost, bool bothWays = true);
  static void RemoveLink(int id);
  // The shorter of the way on foot and the ways through one link; false when neither reaches b.
  static bool FindLinkedPath(const Vector3& a, const Vector3& b, NavLinkedPath& out);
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
  // Overrides the current velocity; zero stops the agent at once (it then accelerates again
  // along its path unless stopped).
  void SetVelocity(const Vector3& v);
  bool Warp(const Vector3& p);
  const std::vector<Vector3>& path() const { return path_; }

  // Advanced once per frame by the nav module.
  void Step(float dt);
  // The path reaches the destination (false: it ends at the nearest reachable point).
  bool pathComplete() const { return !partial_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Vector3 destination_{0};
  std::vector<Vector3> path_;
  size_t corner_ = 0;
  bool pending_ = false;
  bool partial_ = false;
  uint64_t pathVersion_ = 0;
  float curSpeed_ = 0;
  Vector3 velocity_{0};
  void Repath();
  void CheckPath();
  friend class NavWorld;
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

 private:
  friend class NavWorld;
  bool carved_ = false;
  int x0_ = 0, z0_ = 0, x1_ = -1, z1_ = -1;
  uint64_t seenVersion_ = 0;
  uint64_t gridBuild_ = 0;
};

}  // namespace ns
