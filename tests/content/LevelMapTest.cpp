/*
 * Feeds map text to LevelLoader and checks the parsed cells, entities and tuning, the nav mask and
 * the error messages, then examines the shipped level. The parser tests share kSmall, a tiny valid
 * map, and the refusal tests mostly edit one spot of it or append lines to it. The shipped level
 * is loaded once for its suite, measured against what a round needs, and flood-filled from each
 * spawn to prove that its entities can be reached.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <queue>

#include "content/level/LevelMap.h"

namespace ns::content {
namespace {

const char* kSmall = R"(// tiny
level "Test"
cell 2
grid 6 4
######
#.*..#
#.o.x#
######
end
tune player walkSpeed=5
spawn 1.5 1.5 E
exit 4.92 1.5 W
lever 3.5 1.08 S
subtitle 3 2 w=1 h=1 en="Hello \"you\"" ru="Привет"
)";

TEST(LevelMap, ParsesGridEntitiesAndTuning) {
  const LevelLoadResult r = LevelLoader::Parse(kSmall, "t.txt");
  ASSERT_TRUE(r.map) << r.error;
  const LevelMap& m = *r.map;
  EXPECT_EQ(m.name, "Test");
  EXPECT_EQ(m.width, 6);
  EXPECT_EQ(m.depth, 4);
  // The arguments are column, then row, both counted from 0 with row 0 at the top of the text.
  EXPECT_TRUE(m.IsWalkable(2, 1));   // lamp cell is floor
  EXPECT_FALSE(m.IsWalkable(2, 2));  // pillar
  // A cell outside the grid counts as not walkable; the flood fill further down relies on this at
  // the map's edges.
  EXPECT_FALSE(m.IsWalkable(-1, 0));
  EXPECT_EQ(m.Tune("player", "walkSpeed"), "5");
  // Spawn, exit, lever and subtitle; the tune line is not an entity.
  ASSERT_EQ(m.entities.size(), 4u);
  const LevelEntity& spawn = *m.First("spawn");
  EXPECT_FLOAT_EQ(spawn.yaw, 90);
  // Column 1.5 of 2 m cells is x = 3; row 1.5 of 4 rows is 2.5 rows from the far edge.
  EXPECT_FLOAT_EQ(spawn.position.x, 3.f);
  EXPECT_FLOAT_EQ(spawn.position.z, 5.f);
  // The raw string keeps its backslashes, so it is the parser that must turn \" into a plain
  // quote.
  EXPECT_EQ(m.First("subtitle")->Text("en"), "Hello \"you\"");
  EXPECT_EQ(m.First("subtitle")->Text("ru"), "Привет");
  EXPECT_FLOAT_EQ(m.First("subtitle")->Float("w"), 1.f);
}

TEST(LevelMap, NavMaskRunsFromTheNearEdge) {
  const LevelMap m = *LevelLoader::Parse(kSmall).map;
  // One flag per cell, stored row by row from world z = 0. That reverses the file's order: in this
  // map of 4 rows, nav row = 3 - file row, and a cell's index is nav row * 6 + column.
  const std::vector<bool> nav = m.NavMask();
  ASSERT_EQ(nav.size(), 24u);
  // Nav row 1 (world z 2..4) is file row 2, where column 2 holds a pillar.
  EXPECT_FALSE(nav[1 * 6 + 2]);
  // The x cell of the same file row, which counts as floor.
  EXPECT_TRUE(nav[1 * 6 + 4]);
  EXPECT_TRUE(nav[2 * 6 + 2]);  // file row 1, the lamp cell
  // A fractional cell must survive the round trip: column 3.25 becomes x = 6.5, and row 1.75
  // becomes z = (4 - 1.75) * 2 = 4.5.
  const Vector2 back = m.WorldToCell(m.CellToWorld({3.25f, 1.75f}));
  EXPECT_FLOAT_EQ(back.x, 3.25f);
  EXPECT_FLOAT_EQ(back.y, 1.75f);
}

// Changes only the first match. A pattern that is not found fails the test, as otherwise the
// unedited map would be parsed and the case would mislead.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(LevelMap, RefusesBrokenMapsNamingLineAndProblem) {
  struct Case {
    std::string from, to, expect;
  };
  const Case cases[] = {
      {"#.*..#", "#.*..", "t.txt:6: grid row is 5 cells wide, expected 6"},
      {"#.o.x#", "#.o?x#", "t.txt:7: unknown cell '?' at column 3"},
      {"end\n", "", "t.txt:9: more grid rows than the header's 4 (missing \"end\"?)"},
      {"######\nend", "######\n######\nend", "t.txt:9: more grid rows"},
      {"grid 6 4", "grid 6 x", "t.txt:4: expected: grid"},
      {"cell 2", "cell -1", "t.txt:3: expected: cell"},
      {"lever 3.5 1.08 S", "levr 3.5 1.08 S", "t.txt:13: unknown entity kind 'levr'"},
      {"lever 3.5 1.08 S", "lever 3.5 1.5 S", "t.txt:13: lever: needs a wall right behind it"},
      {"lever 3.5 1.08 S", "lever 3.5 1.08 Q", "t.txt:13: lever: bad facing 'Q'"},
      {"lever 3.5 1.08 S", "lever 2.5 2.5", "t.txt:13: lever: not on a floor cell"},
      {"lever 3.5 1.08 S", "lever 30 1", "t.txt:13: lever: outside the grid"},
      {"lever 3.5 1.08 S", "lever 3.5", "t.txt:13: lever: expected a column and a row"},
      {"lever 3.5 1.08 S", "lever 3.5 1.08 S colour=red", "t.txt:13: lever: unknown key 'colour'"},
      {" w=1 h=1", " w=0 h=1", "t.txt:14: subtitle: w must be a positive number"},
      {" ru=\"Привет\"", "", "t.txt:14: subtitle: missing ru="},
      {"ru=\"Привет\"", "ru=\"Привет", "t.txt:14: unterminated quote"},
      {"spawn 1.5 1.5 E\n", "", "t.txt:13: no player spawn"},
      {"exit 4.92 1.5 W\n", "", "t.txt:13: a level needs exactly one exit"},
      {"tune player walkSpeed=5", "tune player walkSpeed", "t.txt:10: expected key=value"},
      {"walkSpeed=5", "walkSpeed=-4", "t.txt:10: tune player: walkSpeed=-4 is outside 0.5..15"},
      {"walkSpeed=5", "walkSpeed=16", "t.txt:10: tune player: walkSpeed=16 is outside 0.5..15"},
      {"walkSpeed=5", "walkSpeed=fast", "t.txt:10: tune player: walkSpeed=fast is not a number"},
      {"walkSpeed=5", "walkSpeed=nan", "t.txt:10: tune player: walkSpeed=nan is not a number"},
      {"walkSpeed=5", "walkSpeed=5 runK=0", "t.txt:10: tune player: runK=0 is outside 1..4"},
      {"walkSpeed=5", "walkSped=5", "t.txt:10: tune player: unknown key 'walkSped'"},
      {"tune player", "tune smiler", "t.txt:10: tune smiler: unknown key 'walkSpeed'"},
  };
  for (const Case& c : cases) {
    const LevelLoadResult r = LevelLoader::Parse(Replace(kSmall, c.from, c.to), "t.txt");
    EXPECT_FALSE(r.map) << c.expect;
    // Searching backwards from position 0 can match only at the start, so expect is compared as a
    // prefix and may stop before the end of the message.
    EXPECT_EQ(r.error.rfind(c.expect, 0), 0u) << "got: " << r.error << "\nwanted: " << c.expect;
  }
}

TEST(LevelMap, RefusesDanglingReferences) {
  const std::string base = std::string(kSmall);
  EXPECT_EQ(LevelLoader::Parse(base + "red_button 1.5 1.08 S gate=G9\n", "t.txt").error,
            "t.txt:15: red_button: no gate 'G9'");
  EXPECT_EQ(LevelLoader::Parse(base + "teleporter 1.5 1.5 target=T\n", "t.txt").error,
            "t.txt:15: teleporter: no teleport_target 'T'");
  EXPECT_EQ(LevelLoader::Parse(base + "elevator 1.5 1.5 id=A link=A\n", "t.txt").error,
            "t.txt:15: elevator: link 'A' is not another elevator");
  // Hazards: a teleporter's list of targets, a pipe's gas, and no destination for a null zone.
  const std::string target = base + "teleport_target 3.5 1.5 id=T\n";
  // Naming the same target twice is accepted; only a name with no target behind it is refused.
  EXPECT_TRUE(LevelLoader::Parse(target + "teleporter 1.5 1.5 target=T,T\n").map);
  EXPECT_EQ(LevelLoader::Parse(target + "teleporter 1.5 1.5 target=T,U\n", "t.txt").error,
            "t.txt:16: teleporter: no teleport_target 'U'");
  const std::string gas = base + "gas_zone 3.5 1.5 w=1 h=1 id=G\n";
  EXPECT_TRUE(LevelLoader::Parse(gas + "pipe_burst 1.5 1.5 E gas=G color=a0b0c0\n").map);
  EXPECT_EQ(LevelLoader::Parse(gas + "pipe_burst 1.5 1.5 E gas=H\n", "t.txt").error,
            "t.txt:16: pipe_burst: no gas_zone 'H'");
  EXPECT_EQ(LevelLoader::Parse(base + "pipe_burst 1.5 1.5 E color=green\n", "t.txt").error,
            "t.txt:15: pipe_burst: color must be rrggbb or rrggbbaa");
  EXPECT_EQ(LevelLoader::Parse(base + "gas_zone 3.5 1.5 w=1 h=1 kill=0\n", "t.txt").error,
            "t.txt:15: gas_zone: kill must be a positive number");
  EXPECT_EQ(LevelLoader::Parse(target + "null_zone 1.5 1.5 w=1 h=1 target=T\n", "t.txt").error,
            "t.txt:16: null_zone: unknown key 'target'");
  const std::string gridOnly = std::string(kSmall).substr(0, std::string(kSmall).find("end\n"));
  EXPECT_EQ(LevelLoader::Parse(gridOnly, "t.txt").error, "t.txt:4: grid without \"end\"");
  EXPECT_NE(LevelLoader::LoadFile("/nonexistent/level.txt").error.find("cannot open"),
            std::string::npos);
}

// The shipped level, checked against what a round needs.
class ShippedLevel : public ::testing::Test {
 protected:
  // The suite loads the map once and owns this copy until TearDownTestSuite. Tests must only read
  // it, since a change would leak into the next test.
  static void SetUpTestSuite() {
    const LevelLoadResult r =
        LevelLoader::LoadFile(LevelLoader::AssetsDir() + "/levels/level1.txt");
    ASSERT_TRUE(r.map) << r.error;
    map_ = new LevelMap(*r.map);
  }
  static void TearDownTestSuite() { delete map_; }
  static LevelMap* map_;
};
LevelMap* ShippedLevel::map_ = nullptr;

TEST_F(ShippedLevel, HasTheContentOfARound) {
  const LevelMap& m = *map_;
  // The minimums start past the far edge and the maximums at 0, so walkable cells pull them into a
  // bounding box. The + 1 counts both end cells: columns 1 to 30 of 2 m cells span 30 * 2 = 60 m.
  int minC = m.width, maxC = 0, minR = m.depth, maxR = 0;
  for (int r = 0; r < m.depth; ++r)
    for (int c = 0; c < m.width; ++c)
      if (m.IsWalkable(c, r))
        minC = std::min(minC, c), maxC = std::max(maxC, c), minR = std::min(minR, r),
        maxR = std::max(maxR, r);
  EXPECT_GE(float(maxC - minC + 1) * m.cellSize, 60.f);
  EXPECT_GE(float(maxR - minR + 1) * m.cellSize, 60.f);

  // The scene tests also count on 8 levers, both when the level is built and when the bot finishes
  // it.
  EXPECT_EQ(m.Of("lever").size(), 8u);
  EXPECT_GE(m.Of("cabinet").size(), 8u);
  EXPECT_GE(m.Of("spawn").size(), 3u);
  EXPECT_GE(m.Of("smiler_point").size(), 12u);
  EXPECT_GE(m.Of("subtitle").size(), 3u);
  for (const char* kind : {"door", "locked_door", "gate", "red_button", "cctv", "pipe_burst",
                           "gas_zone", "null_zone", "teleporter", "shadow", "aw_bottle",
                           "aw_machine", "battery", "statue_spawn", "smiling_spawn"})
    EXPECT_FALSE(m.Of(kind).empty()) << kind;
  EXPECT_EQ(m.Of("elevator").size(), 2u);

  const auto levers = m.Of("lever");
  // Starting j after i compares each pair once and never a lever with itself.
  for (size_t i = 0; i < levers.size(); ++i)
    for (size_t j = i + 1; j < levers.size(); ++j)
      EXPECT_GT(glm::distance(levers[i]->position, levers[j]->position), 14.f)
          << "levers on lines " << levers[i]->line << " and " << levers[j]->line;
}

TEST_F(ShippedLevel, EverythingIsReachableFromEverySpawn) {
  const LevelMap& m = *map_;
  for (const LevelEntity* spawn : m.Of("spawn")) {
    // A breadth-first fill over the four side neighbours; cells that touch only at a corner do not
    // connect.
    std::vector<char> seen(size_t(m.width * m.depth), 0);
    std::queue<std::pair<int, int>> q;
    // Entity cells are fractional, so truncation gives the cell that holds the point: 1.5 lies in
    // cell 1.
    const int c0 = int(spawn->cell.x), r0 = int(spawn->cell.y);
    q.push({c0, r0});
    seen[size_t(r0 * m.width + c0)] = 1;
    while (!q.empty()) {
      auto [c, r] = q.front();
      q.pop();
      const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (auto& dd : d) {
        const int nc = c + dd[0], nr = r + dd[1];
        // IsWalkable has to come first, because it rejects coordinates outside the grid before
        // they are used as an index into seen.
        if (m.IsWalkable(nc, nr) && !seen[size_t(nr * m.width + nc)]) {
          // Marked when queued, not when taken out, so a cell enters the queue only once.
          seen[size_t(nr * m.width + nc)] = 1;
          q.push({nc, nr});
        }
      }
    }
    for (const LevelEntity& e : m.entities) {
      if (e.kind == "cctv") continue;  // hangs in a corner, not stood on
      EXPECT_TRUE(seen[size_t(int(e.cell.y) * m.width + int(e.cell.x))])
          << e.kind << " on line " << e.line << " cannot be reached from the spawn on line "
          << spawn->line;
    }
  }
}

}  // namespace
}  // namespace ns::content
