/*
 * Bakes static meshes into world-space vertex and index lists per group and turns the visible ones
 * into index-range draws. Process is the entry for each frame: it finds an item's member through
 * members_, has Repack take it out and Append add it again when it changed, then uploads dirty
 * groups and emits draws. members_ and the groups' member lists mirror each other, so code that
 * reorders or removes members must bring both back in step.
 */
#include "backend/desktop/StaticBatcher.h"
#include "backend/desktop/GlProgram.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace ns {

namespace {

// The absolute values of the matrix turn the old half sizes into those of a new axis-aligned box,
// whatever the signs. Half sizes (4, 1, 0.5) turned 90 degrees about y become (0.5, 1, 4).
Bounds WorldBounds(const Mesh& mesh, const Matrix4& m) {
  const Vector3 c = mesh.bounds.center, e = mesh.bounds.extents;
  Vector3 wc = Vector3(m * Vector4(c, 1.f));
  Vector3 we{0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) we[i] += std::fabs(m[j][i]) * e[j];
  Bounds b;
  b.center = wc;
  b.extents = we;
  return b;
}

void Grow(Bounds& b, bool& has, const Bounds& add) {
  if (!has) {
    b = add;
    has = true;
    return;
  }
  Vector3 lo = glm::min(b.center - b.extents, add.center - add.extents);
  Vector3 hi = glm::max(b.center + b.extents, add.center + add.extents);
  b.center = (lo + hi) * 0.5f;
  b.extents = (hi - lo) * 0.5f;
}

}  // namespace

size_t StaticBatcher::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<const void*>()(k.material);
  h ^= std::hash<int>()(k.cx) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h ^= std::hash<int>()(k.cz) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

StaticBatcher::~StaticBatcher() {
  // GL objects need the context; the owner calls Clear() while it is current.
}

void StaticBatcher::Clear() {
  for (auto& [k, g] : groups_) FreeGl(g);
  groups_.clear();
  members_.clear();
}

void StaticBatcher::FreeGl(Group& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  g.vao = g.vbo = g.ibo = 0;
}

// Version and vertex count are compared with the values copied at Append, so a mesh edited in
// place behind the same pointer is still noticed. Material is left to the caller.
bool StaticBatcher::Same(const Member& m, const DrawItem& it) {
  return m.mesh == it.mesh && m.meshVersion == it.mesh->version &&
         m.vertexCount == it.mesh->vertices.size() && m.model == it.model;
}

void StaticBatcher::Append(Group& g, const DrawItem& it, uint64_t frameNo) {
  const Mesh& mesh = *it.mesh;
  Member m{it.id,
           it.mesh,
           mesh.version,
           mesh.vertices.size(),
           it.model,
           static_cast<uint32_t>(g.vertices.size()),
           static_cast<uint32_t>(g.indices.size()),
           0,
           frameNo};
  // The inverse transpose keeps normals at right angles to their surface under uneven scaling.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
  for (const Vertex& v : mesh.vertices) {
    Vertex w = v;
    w.position = Vector3(it.model * Vector4(v.position, 1.f));
    Vector3 n = nm * v.normal;
    float len = glm::length(n);
    w.normal = len > 1e-12f ? n / len : v.normal;
    g.vertices.push_back(w);
  }
  // Vertices are baked into world space, so a mirroring scale must turn the winding here.
  const bool mirrored = glm::determinant(glm::mat3(it.model)) < 0;
  const size_t nv = mesh.vertices.size();
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    if (a >= nv || b >= nv || c >= nv) continue;  // a broken mesh must not read past its data
    if (mirrored) std::swap(b, c);
    g.indices.insert(g.indices.end(), {m.firstVertex + a, m.firstVertex + b, m.firstVertex + c});
  }
  m.indexCount = static_cast<uint32_t>(g.indices.size()) - m.firstIndex;
  g.members.push_back(m);
  g.visibleFrame.push_back(0);
  Grow(g.bounds, g.hasBounds, WorldBounds(mesh, it.model));
  // The raw pointer holds because unordered_map does not move its elements on a rehash; it ends
  // when the group is erased.
  members_[it.id] = Where{&g, g.members.size() - 1};
  g.dirty = true;
}

void StaticBatcher::Reindex(Group& g) {
  for (size_t i = 0; i < g.members.size(); ++i) members_[g.members[i].id] = Where{&g, i};
}

// Rebuilds the CPU copies without the stale members or the one whose id is drop. Passing 0 as drop
// removes nobody, as Process never appends id 0.
void StaticBatcher::Repack(Group& g, uint64_t frameNo, bool dropStale, ObjectId drop) {
  std::vector<Member> keep;
  std::vector<uint64_t> keepVisible;
  std::vector<Vertex> verts;
  std::vector<uint32_t> idx;
  g.hasBounds = false;
  for (size_t i = 0; i < g.members.size(); ++i) {
    Member m = g.members[i];
    bool stale = dropStale && frameNo - m.lastSeen > kStaleFrames;
    if (stale || m.id == drop) {
      auto it = members_.find(m.id);
      if (it != members_.end() && it->second.group == &g) members_.erase(it);
      continue;
    }
    const uint32_t newFirstVertex = static_cast<uint32_t>(verts.size());
    const auto from = g.vertices.begin() + std::ptrdiff_t(m.firstVertex);
    verts.insert(verts.end(), from, from + std::ptrdiff_t(m.vertexCount));
    const uint32_t newFirstIndex = static_cast<uint32_t>(idx.size());
    // Indices count from the start of the group's vertex list, so they shift with their member:
    // with firstVertex going from 100 to 40, index 105 becomes 45.
    for (uint32_t k = 0; k < m.indexCount; ++k)
      idx.push_back(g.indices[m.firstIndex + k] - m.firstVertex + newFirstVertex);
    m.firstVertex = newFirstVertex;
    m.firstIndex = newFirstIndex;
    for (uint32_t k = 0; k < m.vertexCount; ++k) {
      Bounds p;
      p.center = verts[newFirstVertex + k].position;
      Grow(g.bounds, g.hasBounds, p);
    }
    keep.push_back(m);
    // Marks from this frame must survive, as Process may repack a group after some of its members
    // were already seen.
    keepVisible.push_back(g.visibleFrame[i]);
  }
  g.members = std::move(keep);
  g.visibleFrame = std::move(keepVisible);
  g.vertices = std::move(verts);
  g.indices = std::move(idx);
  Reindex(g);
  g.dirty = true;
}

void StaticBatcher::Upload(Group& g) {
  BindMeshBuffers(g.vao, g.vbo, g.ibo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(Vertex)),
               g.vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint32_t)), g.indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.dirty = false;
}

void StaticBatcher::Process(const std::vector<DrawItem>& items, uint64_t frameNo,
                            std::vector<const DrawItem*>& rest, std::vector<Draw>& draws) {
  std::vector<Group*> touched;
  for (const DrawItem& it : items) {
    if (!it.id || !it.isStatic || !it.mesh || !it.material) {
      rest.push_back(&it);
      continue;
    }
    Group* g = nullptr;
    size_t index = 0;
    auto found = members_.find(it.id);
    if (found != members_.end()) {
      Where w = found->second;
      const Member& m = w.group->members[w.index];
      if (Same(m, it) && w.group->key.material == it.material) {
        g = w.group;
        index = w.index;
      } else {
        // The renderer moved or changed its mesh or material.
        Repack(*w.group, frameNo, false, it.id);
      }
    }
    if (!g) {
      const Bounds b = WorldBounds(*it.mesh, it.model);
      // floor, not a plain cast, keeps cells equal in size around zero: x = -1 gives cell -1 and x
      // = 1 gives cell 0, where truncation would put both in 0. Height plays no part.
      Key key{it.material, static_cast<int>(std::floor(b.center.x / kCellSize)),
              static_cast<int>(std::floor(b.center.z / kCellSize))};
      auto [gi, inserted] = groups_.try_emplace(key);
      g = &gi->second;
      if (inserted) g->key = key;
      Append(*g, it, frameNo);
      index = g->members.size() - 1;
    }
    g->members[index].lastSeen = frameNo;
    if (g->visibleFrame[index] != frameNo) {
      g->visibleFrame[index] = frameNo;
      if (touched.empty() || touched.back() != g) touched.push_back(g);
    }
  }

  // A group may be touched several times in a row-breaking order; draw it once.
  std::vector<Group*> unique;
  for (Group* g : touched)
    if (std::find(unique.begin(), unique.end(), g) == unique.end()) unique.push_back(g);

  for (Group* g : unique) {
    if (g->dirty) Upload(*g);
    Draw cur;
    bool open = false;
    for (size_t i = 0; i < g->members.size(); ++i) {
      const Member& m = g->members[i];
      const bool visible = g->visibleFrame[i] == frameNo;
      // Ranges merge only when they touch. With members of 36, 24, 12 and 6 indices and the third
      // hidden, the first two give one draw of 60 from 0 and the last gives 6 from 72.
      if (visible && open && cur.first + cur.count == static_cast<GLsizei>(m.firstIndex)) {
        cur.count += static_cast<GLsizei>(m.indexCount);
        continue;
      }
      if (open) draws.push_back(cur), open = false;
      if (visible && m.indexCount > 0) {
        cur = Draw{g->vao, static_cast<GLsizei>(m.indexCount), static_cast<GLsizei>(m.firstIndex),
                   g->key.material, g->bounds};
        open = true;
      }
    }
    if (open) draws.push_back(cur);
  }

  // Runs after the draws are made: Repack alters only the CPU copies, so this frame's ranges still
  // fit the uploaded buffer. A member last seen at frame 100 survives a check at 1800 (1700
  // frames) and goes at 2100 (2000 frames).
  if (frameNo - lastPrune_ >= 300) {
    lastPrune_ = frameNo;
    for (auto it = groups_.begin(); it != groups_.end();) {
      Group& g = it->second;
      bool anyStale = false;
      for (const Member& m : g.members) anyStale |= frameNo - m.lastSeen > kStaleFrames;
      if (anyStale) Repack(g, frameNo, true, 0);
      if (g.members.empty()) {
        FreeGl(g);
        it = groups_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace ns
