/*
 * Tests links, the shortcuts that join two points of the walking grid at a set cost. Each test
 * builds a map from text, adds links and compares FindLinkedPath, which may use them, with
 * FindPath, which does not. The routes lead from one hall to the other, so a link through the wall
 * competes with the walk round through the bottom.
 */
#include <gtest/gtest.h>

#include "engine/nav/Nav.h"
#include "support/TestWorld.h"

namespace ns {
namespace {

// Rows from z = 0 upwards; '#' is a wall cell. 1 m cells from (0, 0).
void BuildMap(const std::vector<std::string>& rows) {
  // The first row sets the width, so no other row may be shorter.
  const int w = int(rows[0].size()), d = int(rows.size());
  std::vector<bool> walk(size_t(w) * d);
  for (int z = 0; z < d; ++z)
    for (int x = 0; x < w; ++x) walk[size_t(z) * w + x] = rows[z][x] != '#';
  NavGrid::Build(w, d, 1, {0, 0, 0}, walk, 0.3f);
}

// The middle of a cell: Cell(5, 3) is (5.5, 0, 3.5).
Vector3 Cell(int x, int z) { return {x + 0.5f, 0, z + 0.5f}; }

// Length over the ground, ignoring height. A path with fewer than two points measures 0.
float Metres(const std::vector<Vector3>& p) {
  float len = 0;
  for (size_t i = 1; i < p.size(); ++i)
    len += glm::length(Vector2(p[i].x - p[i - 1].x, p[i].z - p[i - 1].z));
  return len;
}

// Two halls side by side with one long way round between them; A and B face each other
// through the wall.
const std::vector<std::string> kHalls = {
    // x: 0123456789012
    "#############",  // z 0
    "#.....#.....#",  // z 1
    "#.....#.....#",  // z 2
    "#.A...#...B.#",  // z 3
    "#.....#.....#",  // z 4
    "#.....#.....#",  // z 5
    "###.#####.###",  // z 6
    "#...........#",  // z 7
    "#...........#",  // z 8
    "#############",  // z 9
};

using NavLinkTest = test::EngineTest;

TEST_F(NavLinkTest, ShorterLinkIsTakenAndMarkedWhileFindPathIgnoresIt) {
  BuildMap(kHalls);
  std::vector<Vector3> onFoot;
  ASSERT_TRUE(NavGrid::FindPath(Cell(1, 3), Cell(11, 3), onFoot));
  const float walk = Metres(onFoot);
  EXPECT_GT(walk, 14.f);

  NavGrid::AddLink(Cell(5, 3), Cell(7, 3), 1.5f);
  std::vector<Vector3> again;
  ASSERT_TRUE(NavGrid::FindPath(Cell(1, 3), Cell(11, 3), again));
  EXPECT_EQ(again, onFoot);  // agents and plain searches never see links

  NavLinkedPath p;
  ASSERT_TRUE(NavGrid::FindLinkedPath(Cell(1, 3), Cell(11, 3), p));
  EXPECT_TRUE(p.complete);
  ASSERT_GE(p.link, 0);
  ASSERT_GE(p.linkCorner, 0);
  // A link takes up two corners, its entry at linkCorner and its exit right after, so the index
  // after it must exist too.
  ASSERT_LT(size_t(p.linkCorner + 1), p.corners.size());
  EXPECT_LT(glm::distance(p.corners[size_t(p.linkCorner)], Cell(5, 3)), 0.01f);
  EXPECT_LT(glm::distance(p.corners[size_t(p.linkCorner) + 1], Cell(7, 3)), 0.01f);
  // Walking from x = 1.5 to 5.5 is 4 m and from 7.5 to 11.5 another 4 m. Between them the link
  // counts by its cost of 1.5, not by the 2 m it spans, which makes 9.5.
  EXPECT_NEAR(p.length, 4.f + 1.5f + 4.f, 0.01f);
  EXPECT_LT(p.length, walk);
}

TEST_F(NavLinkTest, WalkingWinsWhenTheLinkCostsMoreOrLeadsTheWrongWay) {
  struct Case {
    const char* name;
    Vector3 from, to;
    float cost;
    bool bothWays;
    bool taken;
  };
  // The search runs from left to right, so a link from Cell(7, 3) to Cell(5, 3) helps only if it
  // works both ways. The dear one would total 4 + 40 + 4 = 48, more than the walk.
  const Case cases[] = {
      {"cheap link", Cell(5, 3), Cell(7, 3), 2, true, true},
      {"dear link", Cell(5, 3), Cell(7, 3), 40, true, false},
      {"one way, followed", Cell(5, 3), Cell(7, 3), 2, false, true},
      {"one way, against it", Cell(7, 3), Cell(5, 3), 2, false, false},
      {"both ways, against its order", Cell(7, 3), Cell(5, 3), 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildMap(kHalls);  // a new area drops the links of the last one
    NavGrid::AddLink(c.from, c.to, c.cost, c.bothWays);
    NavLinkedPath p;
    ASSERT_TRUE(NavGrid::FindLinkedPath(Cell(1, 3), Cell(11, 3), p));
    EXPECT_EQ(p.link >= 0, c.taken);
    EXPECT_EQ(p.linkCorner >= 0, c.taken);
    std::vector<Vector3> onFoot;
    NavGrid::FindPath(Cell(1, 3), Cell(11, 3), onFoot);
    // An unused link must leave no trace: same corners and same length as the plain search.
    if (!c.taken) {
      EXPECT_EQ(p.corners, onFoot);
      EXPECT_NEAR(p.length, Metres(onFoot), 1e-3f);
    }
  }
}

TEST_F(NavLinkTest, LinkReachesWhatWalkingCannotUntilRemoved) {
  std::vector<std::string> sealed = kHalls;
  // Fills the gaps at x = 3 and x = 9, the only openings from the halls to the passage below.
  sealed[6] = "#############";  // no way round any more
  BuildMap(sealed);
  NavLinkedPath p;
  EXPECT_FALSE(NavGrid::FindLinkedPath(Cell(1, 3), Cell(11, 3), p));
  EXPECT_FALSE(p.complete);
  EXPECT_LT(p.link, 0);

  const int id = NavGrid::AddLink(Cell(5, 3), Cell(7, 3), 3);
  // A second, much dearer link, which is the only way across once the first is removed.
  EXPECT_GE(NavGrid::AddLink(Cell(5, 1), Cell(7, 1), 50), 0);
  ASSERT_TRUE(NavGrid::FindLinkedPath(Cell(1, 3), Cell(11, 3), p));
  EXPECT_EQ(p.link, id);  // the cheaper of two

  NavGrid::RemoveLink(id);
  ASSERT_TRUE(NavGrid::FindLinkedPath(Cell(1, 3), Cell(11, 3), p));
  EXPECT_NE(p.link, id);
  // The cost of the remaining link is 50 by itself, and the walk to and from it comes on top.
  EXPECT_GT(p.length, 50.f);

  // A cost that is negative or not a number is refused with a negative id. NaN needs care, since
  // "cost < 0" is false for it.
  EXPECT_LT(NavGrid::AddLink(Cell(5, 3), Cell(7, 3), -1), 0);
  EXPECT_LT(NavGrid::AddLink(Cell(5, 3), Cell(7, 3), std::nanf("")), 0);
}

}  // namespace
}  // namespace ns
