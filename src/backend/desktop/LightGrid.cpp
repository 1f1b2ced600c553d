/*
 * Build filters the lamps and sorts their indices into floor cells on the CPU, Upload copies both
 * to GL, and Bind attaches them to a shader program. The order matters: Upload sends what the last
 * Build left, and Bind uses the buffer and texture that Upload made. An index in cells_ is a
 * position in lights_, and the same position in the uniform block, so the two must come from the
 * same Build.
 */
#include "backend/desktop/LightGrid.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {
// A lamp's index in lights_ with its strength in one cell; the weight serves the sort only and is
// not uploaded.
struct Entry {
  uint8_t index;
  float weight;
};
}  // namespace

LightGrid::~LightGrid() = default;

// Needs the GL context current, which is why the destructor leaves the GL objects alone. Zeroing
// the texture size makes a later Upload allocate storage again.
void LightGrid::Destroy() {
  if (ubo_) glDeleteBuffers(1, &ubo_);
  if (tex_) glDeleteTextures(1, &tex_);
  ubo_ = tex_ = 0;
  texW_ = texH_ = 0;
}

void LightGrid::Build(const std::vector<LightItem>& lights) {
  lights_.clear();
  for (const LightItem& l : lights) {
    // Lamps that give no light are dropped before they take up a slot. The range also divides
    // further down, so it has to be positive for anything but a directional light.
    if (l.intensity <= 0 || (l.type != Light::Type::Directional && l.range <= 0)) continue;
    if (static_cast<int>(lights_.size()) == kMaxLights) break;  // the list comes nearest first
    lights_.push_back(l);
  }
  // Bounding rectangle of all positional lamps with their ranges. The inverted start values stay
  // inverted if there are none, and the grid then falls back to a single cell at the origin.
  float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
  for (const LightItem& l : lights_) {
    if (l.type == Light::Type::Directional) continue;
    x0 = std::min(x0, l.position.x - l.range);
    x1 = std::max(x1, l.position.x + l.range);
    z0 = std::min(z0, l.position.z - l.range);
    z1 = std::max(z1, l.position.z + l.range);
  }
  if (x0 > x1) x0 = x1 = z0 = z1 = 0;
  // Cells grow when the area is too wide for kMaxCells. An extent of 21 keeps 2-unit cells and
  // needs ceil(10.5) = 11 of them; an extent of 300 gets cells of 300 / 128, about 2.34.
  cell_ = std::max({kCellSize, (x1 - x0) / kMaxCells, (z1 - z0) / kMaxCells});
  originX_ = x0;
  originZ_ = z0;
  gw_ = std::clamp(static_cast<int>(std::ceil((x1 - x0) / cell_)), 1, kMaxCells);
  gh_ = std::clamp(static_cast<int>(std::ceil((z1 - z0) / cell_)), 1, kMaxCells);

  std::vector<std::vector<Entry>> lists(static_cast<size_t>(gw_) * gh_);
  for (size_t i = 0; i < lights_.size(); ++i) {
    const LightItem& l = lights_[i];
    if (l.type == Light::Type::Directional) {
      // A sun reaches every cell, and its huge weight sorts it ahead of ordinary lamps so that it
      // is not cut off.
      for (auto& list : lists) list.push_back({static_cast<uint8_t>(i), 1e30f});
      continue;
    }
    const int cx0 = std::max(0, static_cast<int>((l.position.x - l.range - originX_) / cell_));
    const int cx1 =
        std::min(gw_ - 1, static_cast<int>((l.position.x + l.range - originX_) / cell_));
    const int cz0 = std::max(0, static_cast<int>((l.position.z - l.range - originZ_) / cell_));
    const int cz1 =
        std::min(gh_ - 1, static_cast<int>((l.position.z + l.range - originZ_) / cell_));
    for (int cz = cz0; cz <= cz1; ++cz)
      for (int cx = cx0; cx <= cx1; ++cx) {
        // Nearest point of the cell to the lamp, in the floor plan.
        const float nx =
            std::clamp(l.position.x, originX_ + cx * cell_, originX_ + (cx + 1) * cell_);
        const float nz =
            std::clamp(l.position.z, originZ_ + cz * cell_, originZ_ + (cz + 1) * cell_);
        const float d2 =
            (nx - l.position.x) * (nx - l.position.x) + (nz - l.position.z) * (nz - l.position.z);
        // Falloff is (1 - d²/r²)², taken at the cell's nearest point and thus the lamp's best case
        // there. With intensity 1 and range 10, distance 9 gives 0.19² = 0.036 and stays; 9.5
        // gives about 0.0095 and is left out.
        const float x = 1.f - d2 / (l.range * l.range);
        const float weight = l.intensity * x * x;
        // At most a percent of the lamp's light anywhere in the cell: not worth a loop turn
        // on every pixel there.
        if (x <= 0 || weight < kMinWeight) continue;
        lists[static_cast<size_t>(cz) * gw_ + cx].push_back({static_cast<uint8_t>(i), weight});
      }
  }
  cells_.assign(lists.size() * kPerCell, kEmpty);
  for (size_t c = 0; c < lists.size(); ++c) {
    auto& list = lists[c];
    const size_t keep = std::min<size_t>(list.size(), kPerCell);
    // Only the kPerCell strongest are needed, so the rest stays unsorted and is discarded. Unused
    // places keep kEmpty.
    std::partial_sort(list.begin(), list.begin() + std::ptrdiff_t(keep), list.end(),
                      [](const Entry& a, const Entry& b) { return a.weight > b.weight; });
    for (size_t k = 0; k < keep; ++k) cells_[c * kPerCell + k] = list[k].index;
  }
}

std::vector<int> LightGrid::LightsAt(const Vector3& p) const {
  std::vector<int> out;
  const int cx = static_cast<int>(std::floor((p.x - originX_) / cell_));
  const int cz = static_cast<int>(std::floor((p.z - originZ_) / cell_));
  if (cx < 0 || cz < 0 || cx >= gw_ || cz >= gh_) return out;
  for (int k = 0; k < kPerCell; ++k) {
    const uint8_t i = cells_[(static_cast<size_t>(cz) * gw_ + cx) * kPerCell + k];
    // Places fill from the front and real indices stay below kEmpty, so the first empty one ends
    // the list.
    if (i == kEmpty) break;
    out.push_back(i);
  }
  return out;
}

void LightGrid::Upload() {
  // std140: three arrays of vec4 (fewer reads a lamp for the shader). Every lamp is a spot to
  // the shader, so that it runs one formula without branches: a point light's cone takes in
  // everything (cos -2), a sun is a lamp with no falloff (no 1 / range^2) shining from its
  // direction. The dark lamp stays all zero.
  std::vector<float> block(static_cast<size_t>(kBlockSize) * 12, 0.f);
  float* pos = block.data();
  // Each array spans 128 vec4, or 512 floats: positions start at 0, directions at 512, colours at
  // 1024.
  float* dir = pos + kBlockSize * 4;
  float* col = dir + kBlockSize * 4;
  for (size_t i = 0; i < lights_.size(); ++i) {
    const LightItem& l = lights_[i];
    pos[i * 4 + 0] = l.position.x;
    pos[i * 4 + 1] = l.position.y;
    pos[i * 4 + 2] = l.position.z;
    const bool sun = l.type == Light::Type::Directional;
    const float range = std::max(l.range, 1e-3f);
    pos[i * 4 + 3] = sun ? 0.f : 1.f / (range * range);
    const Vector3 d =
        glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : Vec3::forward;
    dir[i * 4 + 0] = d.x;
    dir[i * 4 + 1] = d.y;
    dir[i * 4 + 2] = d.z;
    col[i * 4 + 0] = l.color.r * l.intensity;
    col[i * 4 + 1] = l.color.g * l.intensity;
    col[i * 4 + 2] = l.color.b * l.intensity;
    // spotAngle is the full cone in degrees. The light fades between the outer edge and 80 percent
    // of the half angle: for 60 degrees, cos 30° = 0.866 and cos 24° = 0.914, giving a scale of
    // about 21. The lower bound on the difference avoids dividing by almost zero for narrow cones.
    const float half = std::clamp(l.spotAngle, 1.f, 179.f) * 0.5f * Mathf::Deg2Rad;
    const float outer = std::cos(half), inner = std::cos(half * 0.8f);
    const bool spotLight = l.type == Light::Type::Spot;
    dir[i * 4 + 3] = spotLight ? outer : -2.f;
    col[i * 4 + 3] = spotLight ? 1.f / std::max(inner - outer, 1e-4f) : 1.f;
  }
  if (!ubo_) glGenBuffers(1, &ubo_);
  glBindBuffer(GL_UNIFORM_BUFFER, ubo_);
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(block.size() * sizeof(float)),
               block.data(), GL_DYNAMIC_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);

  if (!tex_) glGenTextures(1, &tex_);
  glBindTexture(GL_TEXTURE_2D, tex_);
  // Each RGBA texel packs four indices, so a cell takes two texels side by side.
  const int w = gw_ * (kPerCell / 4), h = gh_;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (w != texW_ || h != texH_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8UI, w, h, 0, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE,
                 cells_.data());
    // Integer textures cannot be filtered; with the default mipmapped filter this one would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texW_ = w;
    texH_ = h;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, cells_.data());
  }
}

// The program must already be in use, because the glUniform calls act on the current one. Leaves
// texture unit 0 active.
void LightGrid::Bind(GLuint program, GLuint blockBinding, int unit) {
  const GLuint block = glGetUniformBlockIndex(program, "LightBlock");
  if (block != GL_INVALID_INDEX) {
    glUniformBlockBinding(program, block, blockBinding);
    glBindBufferBase(GL_UNIFORM_BUFFER, blockBinding, ubo_);
  }
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, tex_);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(glGetUniformLocation(program, "uLightGrid"), unit);
  glUniform4f(glGetUniformLocation(program, "uGrid"), originX_, originZ_, 1.f / cell_, 0.f);
  glUniform2i(glGetUniformLocation(program, "uGridSize"), gw_, gh_);
}

}  // namespace ns
