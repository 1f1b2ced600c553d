/*
 * Reads a level's text into a LevelMap and refuses it at the first fault, with the source and line
 * in the message. Parse goes line by line: the grid must be closed before entities come, since
 * each entity is checked against the cells and against the rule for its kind. Once all lines are
 * read, it checks what needs the whole list, such as the single exit and the ids entities refer
 * to. The LevelMap methods then answer from the finished data, and their grid look-ups count on
 * the row sizes Parse has enforced.
 */
#include "content/level/LevelMap.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "content/level/TuneRanges.h"
#include "engine/platform/AssetsDir.h"

namespace ns::content {
namespace {

// What each entity kind may carry. Keys not listed are refused, so a typo never silently
// drops a tuning value.
struct KindRule {
  const char* kind;
  std::set<std::string> keys;
  // Each name here must also be in keys, or a line of that kind could not pass: it would be
  // refused with the key and refused without it.
  std::set<std::string> required;
  bool needsFloor = true;    // the place must be a walkable cell
  bool againstWall = false;  // the cell just behind the facing must be solid
};

// Built at the first call and kept for the rest of the run, so the pointers RuleFor gives out stay
// valid.
const std::vector<KindRule>& Rules() {
  static const std::vector<KindRule> rules = {
      {"spawn", {}, {}},
      {"lever", {}, {}, true, true},
      {"exit", {}, {}, true, true},
      {"cabinet", {}, {}, true, true},
      {"smiler", {}, {}},
      {"smiler_point", {}, {}},
      {"subtitle", {"w", "h", "ru", "en", "time"}, {"ru", "en"}},
      {"note", {"id"}, {"id"}, true, true},  // a sheet pinned to the wall, by its text's number
      // Places for devices that later work adds components to.
      {"door", {"width"}, {}},
      {"locked_door", {"width"}, {}},
      {"gate", {"id", "width"}, {"id"}},
      {"red_button", {"gate"}, {"gate"}, true, true},
      {"cctv", {"path", "radius"}, {}, false},
      {"elevator", {"id", "link"}, {"id", "link"}},
      // A pipe's facing is the way it runs along the ceiling; gas= names the gas_zone its burst
      // switches on.
      {"pipe_burst", {"w", "h", "color", "danger", "gas"}, {}},
      {"gas_zone", {"id", "w", "h", "amplitude", "kill"}, {"w", "h"}},
      {"null_zone", {"w", "h"}, {"w", "h"}},
      // target= one teleport_target id, or several separated by commas.
      {"teleporter", {"target", "w", "h"}, {"target"}},
      {"teleport_target", {"id"}, {"id"}},
      {"shadow", {}, {}},
      {"aw_bottle", {}, {}},
      {"aw_machine", {}, {}, true, true},
      {"battery", {}, {}},
      {"statue_spawn", {}, {}},
      {"statue_point", {}, {}},
      {"smiling_spawn", {}, {}},
  };
  return rules;
}

const KindRule* RuleFor(const std::string& kind) {
  for (const KindRule& r : Rules())
    if (kind == r.kind) return &r;
  return nullptr;
}

// Parse refuses these unless they are finite and above zero, so zero cannot be written to switch
// something off.
const std::set<std::string> kNumericKeys = {"w", "h", "time", "width", "amplitude", "kill"};

bool IsHexColor(const std::string& s) {
  if (s.size() != 6 && s.size() != 8) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // The whole text must be a number, so "3m" is refused, as are infinities and NaN. out is written
  // only on success, which LevelEntity::Float relies on to keep its default.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Splits on blanks; double quotes group (with \" and \\ inside), as in key="two words".
bool Tokenize(const std::string& line, std::vector<std::string>& out, std::string& err) {
  std::string cur;
  // any marks a token that has begun even if it holds no characters yet, so a quoted empty string
  // still counts as one token.
  bool inQuotes = false, any = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuotes) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        cur += line[++i];
      } else if (c == '"') {
        inQuotes = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      // Quotes do not end a token, so key="two words" comes out as the one token key=two words.
      inQuotes = true;
      any = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (any || !cur.empty()) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (inQuotes) {
    err = "unterminated quote";
    return false;
  }
  if (any || !cur.empty()) out.push_back(cur);
  return true;
}

// Letters must be capitals. A number is kept as given and not brought into 0 to 360, so -90 and
// 270 stay different values for the same facing.
bool ParseYaw(const std::string& s, float& yaw) {
  if (s == "N")
    yaw = 0;
  else if (s == "E")
    yaw = 90;
  else if (s == "S")
    yaw = 180;
  else if (s == "W")
    yaw = 270;
  else if (!ParseFloat(s, yaw))
    return false;
  return true;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

std::string LevelEntity::Text(const std::string& key, const std::string& def) const {
  auto it = values.find(key);
  return it == values.end() ? def : it->second;
}

float LevelEntity::Float(const std::string& key, float def) const {
  float v = def;
  auto it = values.find(key);
  if (it != values.end()) ParseFloat(it->second, v);
  return v;
}

char LevelMap::At(int col, int row) const {
  // Outside counts as wall, so the border of the grid closes the level even where its outer cells
  // are floor.
  if (row < 0 || row >= depth || col < 0 || col >= width) return '#';
  return rows[size_t(row)][size_t(col)];
}

bool LevelMap::IsWalkableAt(Vector2 cell) const {
  // Rounds down rather than towards zero: -0.5 must give cell -1, outside the grid, and not cell
  // 0.
  return IsWalkable(int(std::floor(cell.x)), int(std::floor(cell.y)));
}

Vector3 LevelMap::CellToWorld(Vector2 cell) const {
  // Rows count down the file while z grows the other way. With depth 10 and 2 metre cells, cell
  // (3.5, 2.5) lands at x = 7, z = 15, and WorldToCell turns that z back into 10 - 7.5 = 2.5.
  return {cell.x * cellSize, 0.f, (float(depth) - cell.y) * cellSize};
}

Vector2 LevelMap::WorldToCell(const Vector3& p) const {
  return {p.x / cellSize, float(depth) - p.z / cellSize};
}

// Flips the rows: with depth 10, mask row z = 0 is read from grid row 9.
std::vector<bool> LevelMap::NavMask() const {
  std::vector<bool> m(size_t(width) * size_t(depth));
  for (int z = 0; z < depth; ++z)
    for (int x = 0; x < width; ++x)
      m[size_t(z) * size_t(width) + size_t(x)] = IsWalkable(x, depth - 1 - z);
  return m;
}

// The pointers lead into entities, in file order, and hold until that list changes or the map
// goes.
std::vector<const LevelEntity*> LevelMap::Of(const std::string& kind) const {
  std::vector<const LevelEntity*> v;
  for (const LevelEntity& e : entities)
    if (e.kind == kind) v.push_back(&e);
  return v;
}

const LevelEntity* LevelMap::First(const std::string& kind) const {
  for (const LevelEntity& e : entities)
    if (e.kind == kind) return &e;
  return nullptr;
}

// A missing object and a missing key both give def, so callers need not ask first whether a line
// was written.
std::string LevelMap::Tune(const std::string& object, const std::string& key,
                           const std::string& def) const {
  auto o = tuning.find(object);
  if (o == tuning.end()) return def;
  auto k = o->second.find(key);
  return k == o->second.end() ? def : k->second;
}

LevelLoadResult LevelLoader::Parse(const std::string& text, const std::string& source) {
  LevelLoadResult res;
  LevelMap m;
  // Each failure in Parse goes through here, so an error comes without a map, not even a partly
  // read one.
  auto fail = [&](int line, const std::string& what) {
    res.map.reset();
    res.error = source + ":" + std::to_string(line) + ": " + what;
    return res;
  };

  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  int gridLine = 0;  // line of the "grid" header
  bool inGrid = false, gridDone = false;
  while (std::getline(in, raw)) {
    ++lineNo;
    // getline leaves the carriage return of Windows line ends, which would make a grid row one
    // cell too wide.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Inside the grid a line is taken raw: blanks, empty lines and // remarks are not skipped but
    // fail as bad rows.
    if (inGrid) {
      if (Trim(raw) == "end") {
        if (int(m.rows.size()) != m.depth)
          return fail(lineNo, "grid has " + std::to_string(m.rows.size()) + " rows, header says " +
                                  std::to_string(m.depth));
        inGrid = false;
        gridDone = true;
        continue;
      }
      if (int(m.rows.size()) >= m.depth)
        return fail(lineNo, "more grid rows than the header's " + std::to_string(m.depth) +
                                " (missing \"end\"?)");
      if (int(raw.size()) != m.width)
        return fail(lineNo, "grid row is " + std::to_string(raw.size()) + " cells wide, expected " +
                                std::to_string(m.width));
      for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (!LevelMap::IsWallChar(c) && !LevelMap::IsPillarChar(c) && !LevelMap::IsFloorChar(c))
          return fail(lineNo,
                      std::string("unknown cell '") + c + "' at column " + std::to_string(i));
      }
      m.rows.push_back(raw);
      continue;
    }
    const std::string line = Trim(raw);
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    std::vector<std::string> tok;
    std::string err;
    if (!Tokenize(line, tok, err)) return fail(lineNo, err);
    if (tok.empty()) continue;
    const std::string& kw = tok[0];

    if (kw == "level") {
      if (tok.size() != 2) return fail(lineNo, "expected: level \"name\"");
      m.name = tok[1];
    } else if (kw == "cell" || kw == "wall_height") {
      float v = 0;
      if (tok.size() != 2 || !ParseFloat(tok[1], v) || v <= 0 || v > 100)
        return fail(lineNo, "expected: " + kw + " <metres greater than 0>");
      (kw == "cell" ? m.cellSize : m.wallHeight) = v;
    } else if (kw == "grid") {
      if (gridDone) return fail(lineNo, "second grid");
      float w = 0, d = 0;
      // Sizes are read as floats, so the floor tests turn away 20.5. The upper limit keeps the
      // casts exact and width * depth, at most 1048576, well inside an int.
      if (tok.size() != 3 || !ParseFloat(tok[1], w) || !ParseFloat(tok[2], d) ||
          w != std::floor(w) || d != std::floor(d) || w < 3 || d < 3 || w > 1024 || d > 1024)
        return fail(lineNo, "expected: grid <columns 3..1024> <rows 3..1024>");
      m.width = int(w);
      m.depth = int(d);
      inGrid = true;
      gridLine = lineNo;
    } else if (kw == "tune") {
      if (tok.size() < 3) return fail(lineNo, "expected: tune <object> key=value...");
      for (size_t i = 2; i < tok.size(); ++i) {
        const size_t eq = tok[i].find('=');
        if (eq == std::string::npos || eq == 0)
          return fail(lineNo, "expected key=value, got '" + tok[i] + "'");
        const std::string key = tok[i].substr(0, eq), val = tok[i].substr(eq + 1);
        // An empty answer from CheckTune lets the value through; a later line for the same object
        // and key replaces an earlier one.
        if (std::string problem = CheckTune(tok[1], key, val); !problem.empty())
          return fail(lineNo, problem);
        m.tuning[tok[1]][key] = val;
      }
    } else {
      const KindRule* rule = RuleFor(kw);
      if (!rule) return fail(lineNo, "unknown entity kind '" + kw + "'");
      // The checks below read the cells, so the grid has to be complete first.
      if (!gridDone) return fail(lineNo, "entity before the grid");
      LevelEntity e;
      e.kind = kw;
      e.line = lineNo;
      if (tok.size() < 3 || !ParseFloat(tok[1], e.cell.x) || !ParseFloat(tok[2], e.cell.y))
        return fail(lineNo, kw + ": expected a column and a row");
      size_t i = 3;
      // The facing may be left out: a token without '=' in this place is taken as one, and
      // otherwise yaw stays 0 and the token is read as a key.
      if (i < tok.size() && tok[i].find('=') == std::string::npos) {
        if (!ParseYaw(tok[i], e.yaw))
          return fail(lineNo, kw + ": bad facing '" + tok[i] + "' (degrees or N, E, S, W)");
        ++i;
      }
      for (; i < tok.size(); ++i) {
        const size_t eq = tok[i].find('=');
        if (eq == std::string::npos || eq == 0)
          return fail(lineNo, kw + ": expected key=value, got '" + tok[i] + "'");
        const std::string key = tok[i].substr(0, eq), val = tok[i].substr(eq + 1);
        if (!rule->keys.count(key)) return fail(lineNo, kw + ": unknown key '" + key + "'");
        float f = 0;
        if (kNumericKeys.count(key) && (!ParseFloat(val, f) || f <= 0))
          return fail(lineNo, kw + ": " + key + " must be a positive number");
        if (key == "color" && !IsHexColor(val))
          return fail(lineNo, kw + ": color must be rrggbb or rrggbbaa");
        e.values[key] = val;
      }
      for (const std::string& req : rule->required)
        if (!e.Has(req)) return fail(lineNo, kw + ": missing " + req + "=");
      // With 20 columns, 19.5 is inside and 20 is not. Kinds that need no floor, such as cctv,
      // have no other check on their place.
      if (e.cell.x < 0 || e.cell.y < 0 || e.cell.x >= float(m.width) || e.cell.y >= float(m.depth))
        return fail(lineNo, kw + ": outside the grid");
      if (rule->needsFloor && !m.IsWalkableAt(e.cell))
        return fail(lineNo, kw + ": not on a floor cell");
      if (rule->againstWall) {
        const float r = e.yaw * Mathf::Deg2Rad;
        // Facing yaw 0 looks up the file (towards row 0); the wall is half a cell behind.
        const Vector2 behind = e.cell - Vector2(std::sin(r), -std::cos(r)) * 0.5f;
        // At cell (2.2, 5.5) with yaw 90 the point behind is (1.7, 5.5), so column 1 must be
        // solid. Outside the grid counts as solid too.
        if (!m.IsSolid(int(std::floor(behind.x)), int(std::floor(behind.y))))
          return fail(lineNo, kw + ": needs a wall right behind it");
      }
      // Uses the cell size read so far, so a cell line belongs above the entities.
      e.position = m.CellToWorld(e.cell);
      m.entities.push_back(std::move(e));
    }
  }
  if (inGrid) return fail(gridLine, "grid without \"end\"");
  if (!gridDone) return fail(lineNo, "no grid");
  if (m.Of("spawn").empty()) return fail(lineNo, "no player spawn");
  if (m.Of("exit").size() != 1)
    return fail(m.Of("exit").empty() ? lineNo : m.Of("exit")[1]->line,
                "a level needs exactly one exit");
  if (m.Of("smiler").size() > 1) return fail(m.Of("smiler")[1]->line, "a second smiler");
  // References between entities must resolve.
  std::set<std::string> gates, targets, elevators, gasZones;
  // Ids are all gathered before the next loop looks any up, so a line may refer to an entity
  // written further down.
  for (const LevelEntity& e : m.entities) {
    if (e.kind == "gate") gates.insert(e.Text("id"));
    if (e.kind == "teleport_target") targets.insert(e.Text("id"));
    if (e.kind == "gas_zone" && e.Has("id")) gasZones.insert(e.Text("id"));
    if (e.kind == "elevator") elevators.insert(e.Text("id"));
  }
  for (const LevelEntity& e : m.entities) {
    if (e.kind == "red_button" && !gates.count(e.Text("gate")))
      return fail(e.line, "red_button: no gate '" + e.Text("gate") + "'");
    if (e.kind == "teleporter") {
      // Splits on commas and keeps blanks, so "a, b" looks for an id that starts with a blank.
      std::stringstream list(e.Text("target"));
      for (std::string id; std::getline(list, id, ',');)
        if (!targets.count(id)) return fail(e.line, "teleporter: no teleport_target '" + id + "'");
    }
    if (e.kind == "pipe_burst" && e.Has("gas") && !gasZones.count(e.Text("gas")))
      return fail(e.line, "pipe_burst: no gas_zone '" + e.Text("gas") + "'");
    // The link must lead to an elevator with another id; whether that one links back is not asked.
    if (e.kind == "elevator" &&
        (!elevators.count(e.Text("link")) || e.Text("link") == e.Text("id")))
      return fail(e.line, "elevator: link '" + e.Text("link") + "' is not another elevator");
  }
  res.map = std::move(m);
  return res;
}

LevelLoadResult LevelLoader::LoadFile(const std::string& path) {
  // Binary mode hands the bytes over unchanged; Parse itself drops the carriage returns.
  std::ifstream f(path, std::ios::binary);
  const std::string name = std::filesystem::path(path).filename().string();
  if (!f) {
    LevelLoadResult r;
    r.error = name + ": cannot open " + path;
    return r;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return Parse(ss.str(), name);
}

std::string LevelLoader::AssetsDir() { return ns::AssetsDir::Get(); }

}  // namespace ns::content
