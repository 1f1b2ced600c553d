#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace ns::content {

// One line of a map's entity list: a kind, a place on the grid, a facing and named values.
struct LevelEntity {
  std::string kind;
  Vector2 cell{0};  // grid coordinates: x = column, y = row (rows count down the file)
  float yaw = 0;    // degrees, 0 faces the top of the file, 90 its right
  std::map<std::string, std::string> values;
  int line = 0;
  Vector3 position{0};  // on the floor, in the world

  bool Has(const std::string& key) const { return values.count(key) != 0; }
  std::string Text(const std::string& key, const std::string& def = {}) const;
  float Float(const std::string& key, float def = 0) const;  // validated numbers only
};

// A level as written in assets/levels/*.txt. The grid's top row is the far (+Z) edge of the
// level and its first column the left (-X) edge; a cell is `cellSize` metres square.
struct LevelMap {
  std::string name;
  float cellSize = 1;
  float wallHeight = 3;
  int width = 0, depth = 0;  // columns, rows
  std::vector<std::string> rows;
  std::vector<LevelEntity> entities;
  // "tune <object> key=value..." lines: scene values for named objects (player, smiler, ...).
  std::map<std::string, std::map<std::string, std::string>> tuning;

  char At(int col, int row) const;  // '#' outside the grid
  static bool IsWallChar(char c) { return c == '#'; }
  static bool IsPillarChar(char c) { return c == 'o'; }
  static bool IsFloorChar(char c) { return c == '.' || c == '*' || c == '~' || c == 'x' || c == '+'; }
  bool IsWalkable(int col, int row) const { return IsFloorChar(At(col, row)); }
  bool IsSolid(int col, int row) const { return !IsWalkable(col, row); }
  bool IsWalkableAt(Vector2 cell) const;

  Vector3 CellToWorld(Vector2 cell) const;  // y = 0
  Vector2 WorldToCell(const Vector3& p) const;
  Vector3 CellCenter(int col, int row) const { return CellToWorld({float(col) + 0.5f, float(row) + 0.5f}); }
  // Walkable mask in the navigation grid's order: index z * width + x, z growing with world Z.
  std::vector<bool> NavMask() const;

  std::vector<const LevelEntity*> Of(const std::string& kind) const;
  const LevelEntity* First(const std::string& kind) const;
  std::string Tune(const std::string& object, const std::string& key, const std::string& def = {}) const;
};

struct LevelLoadResult {
  std::optional<LevelMap> map;
  std::string error;  // "<source>:<line>: <problem>" when the map was refused
};

class LevelLoader {
 public:
  // Parses and checks a map. `source` names it in messages.
  static LevelLoadResult Parse(const std::string& text, const std::string& source = "map");
  static LevelLoadResult LoadFile(const std::string& path);
  // Where the level files live: $NOSIGNAL_ASSETS_DIR, else assets/ next to the binary's source
  // tree, else ./assets.
  static std::string AssetsDir();
};

}  // namespace ns::content
