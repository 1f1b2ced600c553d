#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Render.h"

namespace ns {

// Merges static renderers that share a material and a stretch of the level into one vertex
// buffer, so that a level of hundreds of wall pieces costs a few draw calls. Only members that
// are in this frame's list are drawn, so hidden or culled pieces stay hidden; consecutive
// visible members share one call.
class StaticBatcher {
 public:
  struct Draw {
    GLuint vao = 0;
    GLsizei count = 0;  // indices
    GLsizei first = 0;  // first index
    const Material* material = nullptr;
    Bounds bounds;  // world, of the whole group
  };

  // Side of the square stretch of the level one batch covers, in metres.
  static constexpr float kCellSize = 8.f;
  // Members unseen for this many frames are dropped the next time their group is looked at.
  static constexpr uint64_t kStaleFrames = 1800;

  StaticBatcher() = default;
  ~StaticBatcher();
  StaticBatcher(const StaticBatcher&) = delete;
  StaticBatcher& operator=(const StaticBatcher&) = delete;

  // Static items of `items` become merged draws in `draws`; the others go to `rest`.
  void Process(const std::vector<DrawItem>& items, uint64_t frameNo,
               std::vector<const DrawItem*>& rest, std::vector<Draw>& draws);
  // Frees every buffer (needs the GL context).
  void Clear();
  size_t groupCount() const { return groups_.size(); }
  size_t memberCount() const { return members_.size(); }

 private:
  struct Key {
    const Material* material;
    int cx, cz;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Member {
    ObjectId id;  // the renderer's
    const Mesh* mesh;
    uint64_t meshVersion;
    size_t vertexCount;
    Matrix4 model;
    uint32_t firstVertex, firstIndex, indexCount;
    uint64_t lastSeen;
  };
  struct Group {
    Key key;
    std::vector<Member> members;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint64_t> visibleFrame;  // per member
    Bounds bounds;
    bool hasBounds = false;
    bool dirty = true;
    GLuint vao = 0, vbo = 0, ibo = 0;
  };
  struct Where {
    Group* group;
    size_t index;
  };

  static bool Same(const Member& m, const DrawItem& it);
  void Append(Group& g, const DrawItem& it, uint64_t frameNo);
  void Repack(Group& g, uint64_t frameNo, bool dropStale, ObjectId drop);
  void Upload(Group& g);
  void FreeGl(Group& g);
  void Reindex(Group& g);

  std::unordered_map<Key, Group, KeyHash> groups_;
  std::unordered_map<ObjectId, Where> members_;
  uint64_t lastPrune_ = 0;
};

}  // namespace ns
