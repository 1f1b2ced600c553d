#include <gtest/gtest.h>

#include "engine/nav/Nav.h"
#include "support/TestWorld.h"

namespace ns {
namespace {

// Rows from z = 0 upwards; '#' is a wall cell, anything else walkable. 1 m cells from (0, 0).
void BuildMap(const std::vector<std::string>& rows, float radius = 0.3f) {
  int w = int(rows[0].size()), d = int(rows.size());
  std::vector<bool> walk(size_t(w) * d);
  for (int z = 0; z < d; ++z)
    for (int x = 0; x < w; ++x) walk[size_t(z) * w + x] = rows[z][x] != '#';
  NavGrid::Build(w, d, 1, {0, 0, 0}, walk, radius);
}

Vector3 Cell(int x, int z) { return {x + 0.5f, 0, z + 0.5f}; }

class NavTest : public test::EngineTest {
 protected:
  NavAgent* Agent(Vector3 at) {
    GameObject* g = GameObject::Create("agent");
    g->transform().SetPosition(at);
    auto* a = g->AddComponent<NavAgent>();
    a->speed = 3;
    return a;
  }
};

const std::vector<std::string> kMaze = {
    // x: 0123456789
    "##########",  // z 0
    "#S.#.....#",  // z 1
    "#..#.###.#",  // z 2
    "#..#...#.#",  // z 3
    "#.####.#.#",  // z 4
    "#......#G#",  // z 5
    "##########",  // z 6
};

TEST_F(NavTest, AgentCrossesMazeOnStraightenedPath) {
  BuildMap(kMaze);
  NavAgent* a = Agent(Cell(1, 1));
  ASSERT_TRUE(a->SetDestination(Cell(8, 5)));
  EXPECT_FALSE(a->pathPending());
  ASSERT_TRUE(a->hasPath());
  EXPECT_TRUE(a->pathComplete());
  // Any-angle: far fewer corners than cells walked, every leg clear for the agent's radius.
  const auto& p = a->path();
  EXPECT_LT(p.size(), 10u);
  for (size_t i = 1; i < p.size(); ++i) EXPECT_TRUE(NavGrid::Raycast(p[i - 1], p[i])) << i;
  float total = a->remainingDistance();
  EXPECT_GT(total, 15.f);
  ASSERT_TRUE(RunUntil([&] { return a->remainingDistance() <= 0.5f; }, 20));
  EXPECT_FALSE(a->pathPending());
  RunSeconds(1);
  EXPECT_LT(Vec3::Distance(a->transform()->position(), Cell(8, 5)), 0.05f);
  EXPECT_NEAR(Vec3::Magnitude(a->velocity()), 0, 1e-4f);
}

TEST_F(NavTest, MovesAtSpeedTurnsAndStopsWithinStoppingDistance) {
  BuildMap({"##########", "#........#", "#........#", "##########"});
  NavAgent* a = Agent(Cell(1, 1));
  a->acceleration = 100;
  a->angularSpeed = 360;
  a->stoppingDistance = 2;
  a->SetDestination(Cell(8, 1));
  RunSeconds(0.5f);
  EXPECT_NEAR(Vec3::Magnitude(a->velocity()), 3, 0.05f);
  // Facing +x: a yaw of 90 degrees once turned.
  EXPECT_NEAR(a->transform()->eulerAngles().y, 90, 1);
  RunSeconds(3);
  EXPECT_NEAR(a->remainingDistance(), 2, 0.1f);
  EXPECT_NEAR(Vec3::Magnitude(a->velocity()), 0, 1e-3f);
}

TEST_F(NavTest, StoppedAgentStaysAndZeroVelocityStopsAtOnce) {
  BuildMap({"##########", "#........#", "##########"});
  NavAgent* a = Agent(Cell(1, 1));
  a->SetDestination(Cell(8, 1));
  RunSeconds(1);
  a->isStopped = true;
  a->SetVelocity(Vec3::zero);
  Vector3 p = a->transform()->position();
  RunSeconds(2);
  EXPECT_LT(Vec3::Distance(a->transform()->position(), p), 1e-4f);
  EXPECT_TRUE(a->hasPath());
  a->isStopped = false;
  RunSeconds(4);
  EXPECT_LE(a->remainingDistance(), 0.01f);
  // Disabled agents do not move or take destinations.
  a->SetEnabled(false);
  EXPECT_FALSE(a->SetDestination(Cell(1, 1)));
}

// Two ways round a block; the obstacle closes the short one.
const std::vector<std::string> kLoop = {
    "#########",  // z 0
    "#.......#",  // z 1  the short way
    "#.#####.#",  // z 2
    "#.#####.#",  // z 3
    "#.......#",  // z 4  the long way round
    "#########",
};

TEST_F(NavTest, ObstacleClosingCorridorSendsAgentsTheOtherWayOrToNearestPoint) {
  BuildMap(kLoop);
  NavAgent* a = Agent(Cell(1, 1));
  a->SetDestination(Cell(7, 1));
  for (const Vector3& p : a->path()) EXPECT_LT(p.z, 2) << "takes the top corridor";
  RunSeconds(0.3f);
  GameObject* gate = GameObject::Create("gate");
  gate->transform().SetPosition(Cell(4, 1));
  gate->AddComponent<NavObstacle>()->size = {1, 2, 1};
  RunFrames(1);
  bool viaBottom = false;
  for (const Vector3& p : a->path()) viaBottom |= p.z > 3;
  EXPECT_TRUE(viaBottom);
  EXPECT_TRUE(a->pathComplete());
  ASSERT_TRUE(RunUntil([&] { return a->remainingDistance() <= 0.5f; }, 20));

  // Close the bottom as well: no way back; the agent stops at the nearest reachable point.
  GameObject* gate2 = GameObject::Create("gate2");
  gate2->transform().SetPosition(Cell(4, 4));
  gate2->AddComponent<NavObstacle>()->size = {1, 2, 1};
  a->SetDestination(Cell(1, 1));
  EXPECT_FALSE(a->pathComplete());
  RunSeconds(10);
  Vector3 p = a->transform()->position();
  EXPECT_GT(p.x, 4.5f);                            // still on its own side
  EXPECT_LT(Vec3::Distance(p, Cell(5, 1)), 0.7f);  // next to the first gate, nearest to the goal
  // Opening the gate lets it through: paths are searched again.
  gate->GetComponent<NavObstacle>()->SetEnabled(false);
  RunFrames(1);
  EXPECT_TRUE(a->pathComplete());
  ASSERT_TRUE(RunUntil([&] { return a->remainingDistance() <= 0.5f; }, 20));
  EXPECT_LT(a->transform()->position().x, 2);
}

TEST_F(NavTest, WalkableQueriesKeepTheRadiusFromWalls) {
  BuildMap({"#####", "#...#", "#...#", "#####"}, 0.4f);
  EXPECT_TRUE(NavGrid::IsWalkable(Cell(2, 1)));
  EXPECT_FALSE(NavGrid::IsWalkable({1.2f, 0, 1.5f}));  // 0.2 m from the wall
  EXPECT_FALSE(NavGrid::IsWalkable({-5, 0, -5}));
  Vector3 q = NavGrid::ClosestWalkable({0.5f, 0, 1.5f});  // inside the wall cell
  EXPECT_NEAR(q.x, 1.4f, 0.01f);
  EXPECT_NEAR(q.z, 1.5f, 0.01f);
  q = NavGrid::ClosestWalkable({100, 3, 100});
  EXPECT_TRUE(NavGrid::IsWalkable(q));
  EXPECT_EQ(q.y, 0);
  std::vector<Vector3> path;
  EXPECT_TRUE(NavGrid::FindPath(Cell(1, 1), Cell(3, 2), path));
  EXPECT_EQ(path.size(), 2u);  // open room: one straight leg
  NavGrid::Clear();
  EXPECT_FALSE(NavGrid::built());
  EXPECT_TRUE(Log::Captured().empty());
  // Bad input leaves an empty area rather than a broken one, and says so.
  NavGrid::Build(3, 3, 1, {0, 0, 0}, std::vector<bool>(4, true), 0.3f);
  EXPECT_FALSE(NavGrid::built());
  EXPECT_FALSE(NavGrid::FindPath(Cell(0, 0), Cell(1, 1), path));
  EXPECT_TRUE(path.empty());
  ASSERT_EQ(Log::Captured().size(), 1u);
  EXPECT_NE(Log::Captured()[0].find("NavGrid::Build: bad grid"), std::string::npos);
}

TEST_F(NavTest, UnreachableGoalLeadsToNearestReachablePoint) {
  BuildMap({
      "#######",
      "#...#.#",
      "#...#.#",
      "#######",
  });
  std::vector<Vector3> path;
  EXPECT_FALSE(NavGrid::FindPath(Cell(1, 1), Cell(5, 2), path));
  ASSERT_FALSE(path.empty());
  EXPECT_NEAR(path.back().x, 3.7f, 0.02f);  // against the wall, radius 0.3 off it
  NavAgent* a = Agent(Cell(1, 1));
  a->SetDestination(Cell(5, 2));
  ASSERT_TRUE(RunUntil([&] { return a->remainingDistance() <= 0.01f; }, 10));
  EXPECT_NEAR(a->transform()->position().x, 3.7f, 0.02f);
}

}  // namespace
}  // namespace ns
