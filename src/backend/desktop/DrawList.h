#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace ns::drawlist {

// The plain half of the GL renderer: what to draw, in which order, with which passes, worked out
// from the frame list alone. Nothing here calls GL, so all of it can be checked without a
// context; GlRenderer submits the result.

enum ShaderKind { kStandard = 0, kUnlit = 1, kEmissive = 2 };
ShaderKind KindOf(const std::string& shader);

// The image passes of one frame, as bits of the last pass's program.
enum PostBits {
  kPostBrightness = 1,
  kPostWave = 2,
  kPostVhs = 4,
  kPostOverlay = 8,
  kPostScaled = 16,
  kPostGlitch = 32,  // the tape slips (VhsLook::distortionAmount is not 0)
};

struct PostPlan {
  int bits = 0;  // PostBits; 0: no last image pass
  bool fxaa = false;
  bool offscreen = false;  // the scene goes to a texture first
  float brightness = 1;
  Vector3 wave{0};  // amplitude, frequency, speed
  int sceneWidth = 0, sceneHeight = 0;
  float sceneScale = 1;  // of the scene's width against the window's
  // A full-screen picture at the bottom of the interface, blended by the last image pass
  // instead of costing one more full-screen layer; the interface is then drawn from quad 1 on.
  const UIQuad* under = nullptr;
};
PostPlan PlanPost(const FrameList& frame, const UIDrawList* ui, int width, int height);

// World to GL clip space. A projection built for -Z (right-handed) would put everything behind
// the camera; its view depth is mirrored here so nothing after this has to care.
Matrix4 ClipFromWorld(const FrameList& frame);
Bounds WorldBoundsOf(const Mesh& mesh, const Matrix4& model);

// One scene draw call. `vao` is the submitter's vertex array handle, carried as a number.
struct SceneDraw {
  uint32_t vao = 0;
  int32_t count = 0, first = 0;  // indices
  const Material* material = nullptr;
  const TexturePtr* texOwner = nullptr;
  Matrix4 model{1};
  Bounds bounds;
  bool merged = false;     // static geometry merged into one buffer
  float distance = 0;      // squared, from the camera to the bounds
  bool particles = false;  // camera-facing soft quads, drawn from both sides
};
// Few program switches, and near to far inside each so that the depth test rejects what is
// hidden before it is shaded: on a software rasteriser overdraw is most of the cost.
void OrderOpaque(std::vector<SceneDraw>& draws, const Vector3& eye);

struct Transparent {
  const DrawItem* item;
  Bounds bounds;
};
// Far to near by the centre of what is drawn (a particle system's quads are in world space
// under an identity model), so blending composes; items with nothing to draw are left out.
std::vector<Transparent> OrderTransparent(const std::vector<DrawItem>& items, const Vector3& eye);

// Outlined items that share a colour and width: one mask, one ring pass over `rect`.
struct OutlineRing {
  Color color;
  float width = 4;     // in scene pixels, at least 1
  int x0, y0, x1, y1;  // the pixels the ring pass touches
  std::vector<const DrawItem*> items;
};
// Rings whose rectangle is empty (the objects off screen) are left out.
std::vector<OutlineRing> PlanOutlines(const FrameList& frame, const Matrix4& viewProj, int width,
                                      int height, float sceneScale);

// Interface vertex: position, uv, colour, mode, position inside the quad, radial fill.
constexpr int kUiFloats = 12;
struct UiBatch {
  const Texture* texture;  // null: plain colour
  size_t firstFloat, floatCount;
};
// Runs of quads that share a texture (plain colour quads fit any run), from quad `first` on,
// their vertices appended to `verts`. Faded-out quads stay in their run but add no vertices.
void BatchUI(const UIDrawList& ui, size_t first, std::vector<float>& verts,
             std::vector<UiBatch>& batches);

}  // namespace ns::drawlist
