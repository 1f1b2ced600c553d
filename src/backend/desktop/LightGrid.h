#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "engine/render/Render.h"

namespace ns {

// The frame's lights sorted into a grid over the floor plan: each cell lists the few lamps that
// reach it, strongest first, so a pixel loops over its own lamps however large the mesh it
// belongs to (the level's floors and walls come in big chunks). The lights themselves go to a
// uniform block, the cell lists to an integer texture.
class LightGrid {
 public:
  // Lamps the block holds; one more slot, kEmpty, is a dark lamp. An empty place in a cell
  // names it, so that a pixel runs the same few lamps everywhere, without a test or a break.
  static constexpr int kMaxLights = 127;
  static constexpr int kBlockSize = kMaxLights + 1;
  static constexpr int kPerCell = 8;
  static constexpr int kMaxCells = 128;  // per side
  static constexpr float kCellSize = 2.f;
  static constexpr uint8_t kEmpty = kMaxLights;
  // Lamps that reach a cell with less than this (intensity times falloff) are left out of it.
  static constexpr float kMinWeight = 0.01f;

  LightGrid() = default;
  ~LightGrid();
  LightGrid(const LightGrid&) = delete;
  LightGrid& operator=(const LightGrid&) = delete;

  // CPU side only.
  void Build(const std::vector<LightItem>& lights);
  // Light indices (into the built list) of the cell holding the point, strongest first.
  std::vector<int> LightsAt(const Vector3& p) const;
  int lightCount() const { return static_cast<int>(lights_.size()); }

  // Uploads the built grid (needs the context).
  void Upload();
  // Binds the block to `blockBinding` and the cell texture to texture unit `unit`, and sets the
  // program's grid uniforms.
  void Bind(GLuint program, GLuint blockBinding, int unit);
  void Destroy();

 private:
  std::vector<LightItem> lights_;
  std::vector<uint8_t> cells_;  // gw * gh * kPerCell
  float originX_ = 0, originZ_ = 0, cell_ = kCellSize;
  int gw_ = 1, gh_ = 1;
  GLuint ubo_ = 0, tex_ = 0;
  int texW_ = 0, texH_ = 0;
};

}  // namespace ns
