/*
 * Turns plain frame data into drawing decisions without making a GL call. PlanPost picks the image
 * passes and the scene's size, the Order functions sort the meshes, PlanOutlines groups outlined
 * objects with the screen area they need, and BatchUI turns interface quads into vertices. The
 * post plan, the transparent list and the outline rings point into the frame or interface lists
 * they were given, so those must stay alive and unchanged while the results are in use.
 */
#include "backend/desktop/DrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace ns::drawlist {

namespace {

bool IsBrightnessPass(const Material& m) {
  return m.shader == "Brightness" || m.shader.find("Brightness") != std::string::npos ||
         m.HasProperty("_Brightness");
}
bool IsWavePass(const Material& m) {
  return m.shader.find("Distortion") != std::string::npos ||
         m.shader.find("Wave") != std::string::npos || m.HasProperty("_Amplitude");
}

// The distance is 0 inside the box. With the centre at 0 and extents of 1, a point at (3, 0, 0) is
// 2 outside and gives 4.
float SqrDistanceToBox(const Bounds& b, const Vector3& p) {
  Vector3 d = glm::max(glm::abs(p - b.center) - b.extents, Vector3(0));
  return glm::dot(d, d);
}

}  // namespace

ShaderKind KindOf(const std::string& shader) {
  // rfind from position 0 matches a prefix only: "Unlit/Color" is unlit, while "MyUnlit/Color"
  // falls through to standard.
  if (shader == "Unlit" || shader.rfind("Unlit/", 0) == 0 || shader == "UI") return kUnlit;
  if (shader == "Emissive") return kEmissive;
  return kStandard;
}

PostPlan PlanPost(const FrameList& frame, const UIDrawList* ui, int width, int height) {
  PostPlan plan;
  // Switched-off passes cost nothing: no pass at all.
  std::vector<PassItem> passes = frame.passes;
  // Sorts a copy, so the frame keeps its list. The stable sort matters for equal orders, since the
  // first wave pass to qualify wins below.
  std::stable_sort(passes.begin(), passes.end(),
                   [](const PassItem& a, const PassItem& b) { return a.order < b.order; });
  for (const PassItem& p : passes) {
    if (!p.material) continue;
    if (IsBrightnessPass(*p.material)) {
      // Brightness passes fold into one factor: 0.5 and 0.8 together give 0.4.
      plan.brightness *= p.material->GetFloat("_Brightness", 1.f);
      plan.bits |= kPostBrightness;
    } else if (IsWavePass(*p.material)) {
      const float amp = p.material->GetFloat("_Amplitude", 0.f);
      if (amp > 0 && !(plan.bits & kPostWave)) {
        plan.wave = Vector3(amp, p.material->GetFloat("_Frequency", 10.f),
                            p.material->GetFloat("_Speed", 1.f));
        plan.bits |= kPostWave;
      }
    }
  }
  if (frame.vhs) plan.bits |= kPostVhs;
  if (frame.vhs && frame.vhsLook.distortionAmount != 0.f) plan.bits |= kPostGlitch;
  plan.fxaa = frame.fxaa;
  // The scene is drawn at its scale; FXAA smooths it there, before the tape's noise and lines,
  // and the last image pass scales it up to the window. The interface is drawn at full size.
  const float scale = QualitySettings::SceneScaleFor(frame.renderScale, width, height);
  // A width of 1280 at scale 0.75 becomes 960. The lower bound of 1 keeps a tiny window from
  // giving an empty scene target.
  plan.sceneWidth = scale < 1 ? std::max(1, int(std::lround(width * scale))) : width;
  plan.sceneHeight = scale < 1 ? std::max(1, int(std::lround(height * scale))) : height;
  // Compares the rounded sizes, so a scale so close to 1 that it changes no pixel count adds no
  // scaling pass.
  if (plan.sceneWidth != width || plan.sceneHeight != height) plan.bits |= kPostScaled;
  plan.sceneScale = width > 0 ? float(plan.sceneWidth) / float(width) : 1.f;
  // Only the first quad qualifies, as no other quad lies beneath it. It must be completely filled,
  // cover the window and show its whole texture; a quad that falls short is left to ordinary
  // interface drawing.
  if (plan.bits && ui && !ui->quads.empty()) {
    const UIQuad& q = ui->quads.front();
    if (q.underInterface && q.radialFill >= 1 && q.min.x <= 0 && q.min.y <= 0 &&
        q.max.x >= float(width) && q.max.y >= float(height) && q.uvMin == Vector2(0) &&
        q.uvMax == Vector2(1))
      plan.under = &q;
  }
  if (plan.under) plan.bits |= kPostOverlay;
  // FXAA has no bit of its own, yet it needs a finished picture to read from.
  plan.offscreen = plan.bits != 0 || plan.fxaa;
  return plan;
}

Matrix4 ClipFromWorld(const FrameList& frame) {
  Matrix4 proj = frame.projection;
  const Vector4 ahead = proj * Vector4(0, 0, 1, 1);
  // This element is 0 in a perspective matrix and 1 in an orthographic one.
  const bool perspective = std::fabs(proj[3][3]) < 1e-6f;
  // A negative w for a point at z = +1 means the projection looks down -z, so z is mirrored to
  // make +z lie ahead.
  if (perspective && ahead.w < 0) proj = proj * glm::scale(Matrix4(1), Vector3(1, 1, -1));
  return proj * frame.view;
}

Bounds WorldBoundsOf(const Mesh& mesh, const Matrix4& model) {
  const Vector3 c = mesh.bounds.center, e = mesh.bounds.extents;
  Bounds b;
  b.center = Vector3(model * Vector4(c, 1.f));
  b.extents = Vector3(0);
  // Taking absolute values gives the axis-aligned box around the turned one: extents (2, 1, 1)
  // turned 90 degrees about y become (1, 1, 2).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b.extents[i] += std::fabs(model[j][i]) * e[j];
  return b;
}

void OrderOpaque(std::vector<SceneDraw>& draws, const Vector3& eye) {
  // Measured to the box and not its centre, so a large floor under the eye counts as near. The
  // bounds must be filled in beforehand.
  for (SceneDraw& d : draws) d.distance = SqrDistanceToBox(d.bounds, eye);
  std::stable_sort(draws.begin(), draws.end(), [](const SceneDraw& a, const SceneDraw& b) {
    const int ka = KindOf(a.material->shader), kb = KindOf(b.material->shader);
    // Shader kinds stay together to limit program changes; within a kind, near draws come first so
    // the depth test can reject what they hide.
    if (ka != kb) return ka < kb;
    return a.distance < b.distance;
  });
}

std::vector<Transparent> OrderTransparent(const std::vector<DrawItem>& items, const Vector3& eye) {
  struct Keyed {
    Transparent t;
    float distance;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(items.size());
  for (const DrawItem& it : items) {
    if (!it.mesh || !it.material || it.mesh->vertices.empty()) continue;
    const Bounds b = WorldBoundsOf(*it.mesh, it.model);
    keyed.push_back({{&it, b}, Vec3::SqrMagnitude(b.center - eye)});
  }
  // Farthest first, because blending needs what lies behind to be drawn already. Equal distances
  // keep their list order.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return a.distance > b.distance; });
  std::vector<Transparent> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) out.push_back(k.t);
  return out;
}

std::vector<OutlineRing> PlanOutlines(const FrameList& frame, const Matrix4& viewProj, int width,
                                      int height, float sceneScale) {
  std::vector<OutlineRing> rings;
  auto collect = [&](const std::vector<DrawItem>& list) {
    for (const DrawItem& it : list) {
      if (!it.outlined || !it.mesh || it.mesh->vertices.empty()) continue;
      const Color c = it.outlineColor;
      const float w = it.outlineWidth;
      // Objects share a ring only if colour and width match exactly.
      auto r = std::find_if(rings.begin(), rings.end(),
                            [&](const OutlineRing& x) { return x.color == c && x.width == w; });
      if (r == rings.end()) rings.push_back({c, w, 0, 0, 0, 0, {}}), r = rings.end() - 1;
      r->items.push_back(&it);
    }
  };
  collect(frame.opaque);
  collect(frame.transparent);

  std::vector<OutlineRing> out;
  for (OutlineRing& ring : rings) {
    // The screen rectangle of the outlined objects, so the ring pass touches only that.
    Vector2 lo(1e9f), hi(-1e9f);
    bool behind = false;
    for (const DrawItem* it : ring.items) {
      const Bounds b = WorldBoundsOf(*it->mesh, it->model);
      for (int k = 0; k < 8; ++k) {
        Vector3 c = b.center + b.extents * Vector3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
        Vector4 clip = viewProj * Vector4(c, 1);
        // Dividing by a w near or below zero would throw the corner to a false place, so one such
        // corner widens the ring's area to the whole screen.
        if (clip.w <= 1e-4f) {
          behind = true;
          continue;
        }
        Vector2 ndc = Vector2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
      }
    }
    if (behind) lo = Vector2(-1), hi = Vector2(1);
    // The width follows the scene's scale but stays at least one pixel: 4 at scale 0.5 becomes 2,
    // with a pad of 4.
    ring.width = std::max(ring.width * sceneScale, 1.f);
    const float pad = ring.width + 2;
    ring.x0 = std::max(0, static_cast<int>((lo.x * 0.5f + 0.5f) * width - pad));
    ring.y0 = std::max(0, static_cast<int>((lo.y * 0.5f + 0.5f) * height - pad));
    // The far edges are exclusive, hence the + 1. At width 960 with that pad, x from -0.5 to 0.5
    // gives 236 to 725.
    ring.x1 = std::min(width, static_cast<int>((hi.x * 0.5f + 0.5f) * width + pad) + 1);
    ring.y1 = std::min(height, static_cast<int>((hi.y * 0.5f + 0.5f) * height + pad) + 1);
    // Clamping leaves nothing of a rectangle that is wholly off the screen, so its ring is
    // dropped.
    if (ring.x1 <= ring.x0 || ring.y1 <= ring.y0) continue;
    out.push_back(std::move(ring));
  }
  return out;
}

void BatchUI(const UIDrawList& ui, size_t first, std::vector<float>& verts,
             std::vector<UiBatch>& batches) {
  size_t i = first;
  while (i < ui.quads.size()) {
    const Texture* tex = ui.quads[i].texture;
    const size_t start = verts.size();
    // Plain quads at the start of a run wait for its first texture: plain, A, plain, B makes two
    // batches, the first three quads with A and then B.
    size_t j = i;
    for (; j < ui.quads.size(); ++j) {
      const UIQuad& q = ui.quads[j];
      // A run ends where the texture changes; plain colour quads fit any run.
      if (q.texture && q.texture != tex) {
        if (tex) break;
        tex = q.texture;
      }
      // Faded-out panels stay in the list; blending them would cost a full-screen pass.
      if (q.radialFill <= 0 || q.color.a <= 0) continue;
      const float mode = q.texture ? (q.fontAtlas ? 2.f : 1.f) : 0.f;
      const float fill = std::min(q.radialFill, 1.f);
      const float v[4][6] = {{q.min.x, q.min.y, q.uvMin.x, q.uvMin.y, 0, 0},
                             {q.max.x, q.min.y, q.uvMax.x, q.uvMin.y, 1, 0},
                             {q.max.x, q.max.y, q.uvMax.x, q.uvMax.y, 1, 1},
                             {q.min.x, q.max.y, q.uvMin.x, q.uvMax.y, 0, 1}};
      // Two triangles share the diagonal from corner 0 to 2. Six vertices of 12 floats make 72
      // floats a quad.
      for (int k : {0, 1, 2, 0, 2, 3}) {
        verts.insert(verts.end(), {v[k][0], v[k][1], v[k][2], v[k][3], q.color.r, q.color.g,
                                   q.color.b, q.color.a, mode, v[k][4], v[k][5], fill});
      }
    }
    // Start and length count floats, not vertices, and start allows for what verts already held. A
    // run whose quads were all skipped still adds a batch of length 0.
    batches.push_back({tex, start, verts.size() - start});
    i = j;
  }
}

}  // namespace ns::drawlist
