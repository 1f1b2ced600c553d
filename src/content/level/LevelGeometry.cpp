/*
 * Turns the character grid of a LevelMap into the level's fixed scene under one root object.
 * BuildGeometry goes through the grid in square chunks for the drawn walls, pillars, floor and
 * ceiling, while colliders, lamps and the walkable grid come from passes over the whole map. Row 0
 * lies at the far end of world Z, so z is counted back from the depth; drawn faces, boxes and
 * lamps line up because they share that rule.
 */
#include <cmath>

#include "content/gen/ProceduralMeshes.h"
#include "content/level/BuildKit.h"
#include "content/level/LampFlicker.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelBuilder.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"

// The level's static geometry: wall faces merged into meshes per chunk, floor and ceiling, the
// merged wall colliders, the ceiling lamps, the light and fog, and the walkable grid.
namespace ns::content {
namespace {

constexpr int kChunk = 16;  // cells per side of a render chunk: culling works per chunk

// Wall faces between solid and walkable cells, merged into runs, one mesh per chunk and kind.
void BuildWallChunk(const LevelMap& m, int c0, int r0, bool pillars, MeshBuilder& mb, int& faces) {
  const float cs = m.cellSize, H = m.wallHeight, uv = 0.5f;
  auto isKind = [&](int c, int r) {
    const char ch = m.At(c, r);
    return pillars ? LevelMap::IsPillarChar(ch)
                   : LevelMap::IsWallChar(ch) && c >= 0 && r >= 0 && c < m.width && r < m.depth;
  };
  const int c1 = std::min(c0 + kChunk, m.width), r1 = std::min(r0 + kChunk, m.depth);
  auto emit = [&](Vector3 center, Vector3 normal, Vector3 right, float width) {
    // Texture u comes from the world position along the face, so the pattern goes on unbroken
    // where two runs or chunks meet. With right at +X, a face 4 wide centred on x = 10 starts at 8
    // * 0.5 = 4 and ends at 6.
    const float u0 = glm::dot(center - right * (width * 0.5f), right) * uv;
    mb.Quad(center, normal, right, {width, H}, {u0, 0}, {u0 + width * uv, H * uv});
    ++faces;
  };
  // Faces looking up or down the file (world +Z / -Z), merged along rows.
  for (int r = r0; r < r1; ++r)
    for (int dir : {-1, 1}) {
      int c = c0;
      while (c < c1) {
        // The solid cell owns the face, and its neighbour is looked up in the whole map, so a face
        // on a chunk's border is made once, by the chunk with the solid cell.
        if (!(isKind(c, r) && m.IsWalkable(c, r + dir))) {
          ++c;
          continue;
        }
        int end = c;
        while (end + 1 < c1 && isKind(end + 1, r) && m.IsWalkable(end + 1, r + dir)) ++end;
        const float w = float(end - c + 1) * cs;
        const float x = (float(c) * cs + float(end + 1) * cs) * 0.5f;
        if (dir < 0)  // neighbour towards the top of the file: face looks +Z
          emit({x, H * 0.5f, float(m.depth - r) * cs}, {0, 0, 1}, {-1, 0, 0}, w);
        else
          emit({x, H * 0.5f, float(m.depth - r - 1) * cs}, {0, 0, -1}, {1, 0, 0}, w);
        c = end + 1;
      }
    }
  // Faces looking left or right (world -X / +X), merged along columns.
  for (int c = c0; c < c1; ++c)
    for (int dir : {-1, 1}) {
      int r = r0;
      while (r < r1) {
        if (!(isKind(c, r) && m.IsWalkable(c + dir, r))) {
          ++r;
          continue;
        }
        int end = r;
        while (end + 1 < r1 && isKind(c, end + 1) && m.IsWalkable(c + dir, end + 1)) ++end;
        const float len = float(end - r + 1) * cs;
        // Row r covers z from (depth - r - 1) to (depth - r) cells, so the run's first row gives
        // its high z and its last row the low one.
        const float z = (float(m.depth - r) * cs + float(m.depth - end - 1) * cs) * 0.5f;
        if (dir < 0)
          emit({float(c) * cs, H * 0.5f, z}, {-1, 0, 0}, {0, 0, -1}, len);
        else
          emit({float(c + 1) * cs, H * 0.5f, z}, {1, 0, 0}, {0, 0, 1}, len);
        r = end + 1;
      }
    }
}

// Solid cells merged greedily into few boxes.
int BuildWallColliders(const LevelMap& m, GameObject* parent) {
  std::vector<char> used(size_t(m.width * m.depth), 0);
  // The used test is an unchecked index, so c and r must be inside the grid; that is why the loops
  // below test width and depth first.
  auto solid = [&](int c, int r) { return m.IsSolid(c, r) && !used[size_t(r * m.width + c)]; };
  int boxes = 0;
  for (int r = 0; r < m.depth; ++r)
    for (int c = 0; c < m.width; ++c) {
      if (!solid(c, r)) continue;
      int w = 1;
      while (c + w < m.width && solid(c + w, r)) ++w;
      int h = 1;
      // Grows by a row while that row is solid and free across the full width w. A block of 3 by 2
      // cells becomes one box, while an L shape is split into two.
      for (;;) {
        if (r + h >= m.depth) break;
        bool ok = true;
        for (int i = 0; i < w && ok; ++i) ok = solid(c + i, r + h);
        if (!ok) break;
        ++h;
      }
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) used[size_t((r + y) * m.width + c + x)] = 1;
      const float cs = m.cellSize;
      GameObject* go = Child(parent, "WallCollider",
                             {(float(c) + float(w) * 0.5f) * cs, m.wallHeight * 0.5f,
                              (float(m.depth - r) - float(h) * 0.5f) * cs});
      go->AddComponent<BoxCollider>()->size = {float(w) * cs, m.wallHeight, float(h) * cs};
      ++boxes;
    }
  return boxes;
}

void BuildLamps(const LevelMap& m, const LevelAssets& a, GameObject* parent, int& count) {
  for (int r = 0; r < m.depth; ++r)
    for (int c = 0; c < m.width; ++c) {
      const char ch = m.At(c, r);
      if (ch != '*' && ch != '~' && ch != 'x') continue;
      Vector3 p = m.CellCenter(c, r);
      // A centimetre below the ceiling, so that the panel does not share its plane and shimmer
      // against it.
      p.y = m.wallHeight - 0.01f;
      GameObject* lamp = Child(parent, "Lamp", p);
      if (ch == 'x') {
        Draw(lamp, a.lightPanel, a.lampDead, true);
        continue;
      }
      auto* light = lamp->AddComponent<Light>();
      light->color = Color(1, 0.93f, 0.74f);
      light->intensity = 1.15f;
      light->range = 7;
      ++count;
      if (ch == '~') {
        // The copy gives this panel its own emission to change; working on a.lampOn itself would
        // alter the steady lamps that share it.
        auto mat = std::make_shared<Material>(*a.lampOn);  // flickers alone
        Draw(lamp, a.lightPanel, mat);
        auto* f = lamp->AddComponent<LampFlicker>();
        f->lamp = light;
        f->panel = mat;
        f->onIntensity = light->intensity;
        f->onEmission = a.lampOn->emission;
      } else {
        Draw(lamp, a.lightPanel, a.lampOn, true);
      }
    }
}

}  // namespace

GameObject* LevelBuilder::BuildGeometry(const LevelMap& m, const LevelAssets& a, Result& out) {
  GameObject* root = GameObject::Create("Level");
  const float cs = m.cellSize, H = m.wallHeight;

  // The last chunk of a row or column may be smaller: 40 columns give chunks starting at 0, 16 and
  // 32, the last one 8 wide.
  for (int r0 = 0; r0 < m.depth; r0 += kChunk)
    for (int c0 = 0; c0 < m.width; c0 += kChunk) {
      const std::string id = std::to_string(c0 / kChunk) + "_" + std::to_string(r0 / kChunk);
      for (bool pillars : {false, true}) {
        MeshBuilder mb(pillars ? "Pillars_" + id : "Walls_" + id);
        int faces = 0;
        BuildWallChunk(m, c0, r0, pillars, mb, faces);
        if (faces)
          Draw(Child(root, pillars ? "Pillars_" + id : "Walls_" + id), mb.Finish(),
               pillars ? a.pillar : a.wall, true);
      }
      bool anyFloor = false;
      const int c1 = std::min(c0 + kChunk, m.width), r1 = std::min(r0 + kChunk, m.depth);
      for (int r = r0; r < r1 && !anyFloor; ++r)
        for (int c = c0; c < c1 && !anyFloor; ++c) anyFloor = m.IsWalkable(c, r);
      // Comes after the walls, because a chunk that is solid throughout may still have faces
      // towards open cells in the next chunk.
      if (!anyFloor) continue;
      const float w = float(c1 - c0) * cs, d = float(r1 - r0) * cs;
      const Vector3 centre((float(c0) * cs + float(c1) * cs) * 0.5f, 0,
                           (float(m.depth - r0) * cs + float(m.depth - r1) * cs) * 0.5f);
      // World position sets the texture here too, so neighbouring chunks join. With 1 metre cells,
      // a floor 16 wide centred on x = 24 runs from u = 8 to 16, where the next chunk starts.
      auto worldUV = [&](float scale, Vector3 c, float flip) {
        const float u0 = (c.x - w * 0.5f) * scale, v0 = (flip * c.z - d * 0.5f) * scale;
        return std::pair<Vector2, Vector2>{{u0, v0}, {u0 + w * scale, v0 + d * scale}};
      };
      auto [fMin, fMax] = worldUV(0.5f, centre, -1);
      Draw(Child(root, "Floor_" + id),
           MeshBuilder("Floor_" + id)
               .Quad(centre, {0, 1, 0}, {1, 0, 0}, {w, d}, fMin, fMax)
               .Finish(),
           a.carpet, true);
      const Vector3 top = centre + Vector3(0, H, 0);
      auto [cMin, cMax] = worldUV(1.f / 1.2f, top, 1);
      Draw(Child(root, "Ceiling_" + id),
           MeshBuilder("Ceiling_" + id)
               .Quad(top, {0, -1, 0}, {1, 0, 0}, {w, d}, cMin, cMax)
               .Finish(),
           a.ceiling, true);
    }

  GameObject* colliders = Child(root, "Colliders");
  out.wallBoxes = BuildWallColliders(m, colliders);
  GameObject* floor = Child(colliders, "FloorCollider",
                            {float(m.width) * cs * 0.5f, -0.25f, float(m.depth) * cs * 0.5f});
  // Half a metre thick and centred 0.25 below zero, so its top is exactly at y = 0; the ceiling
  // box likewise starts at H.
  floor->AddComponent<BoxCollider>()->size = {float(m.width) * cs, 0.5f, float(m.depth) * cs};
  GameObject* ceiling = Child(colliders, "CeilingCollider",
                              {float(m.width) * cs * 0.5f, H + 0.25f, float(m.depth) * cs * 0.5f});
  ceiling->AddComponent<BoxCollider>()->size = {float(m.width) * cs, 0.5f, float(m.depth) * cs};

  // BuildLamps adds to out.lamps rather than setting it, unlike wallBoxes, so the count goes on
  // from what the caller's Result holds.
  BuildLamps(m, a, Child(root, "Lamps"), out.lamps);

  // Dim, yellowed and a little hazy.
  RenderSettings::ambientLight = Color(0.2f, 0.18f, 0.12f);
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(0.1f, 0.09f, 0.05f);
  RenderSettings::fogDensity = 0.07f;

  // The origin and cell size match those of the meshes, and NavMask has already turned the rows
  // round so that z grows with the index.
  NavGrid::Build(m.width, m.depth, cs, Vector3(0), m.NavMask(), 0.3f);
  out.geometry = root;
  return root;
}

}  // namespace ns::content
