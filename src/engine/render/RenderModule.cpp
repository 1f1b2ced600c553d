/*
 * Holds the state behind the rendering components: the registries that enabled components join and
 * leave, the quality level and the shared particle material. The components here call EnsureModule
 * before they register, so the handler that empties the registries and restores the stock settings
 * on a reset is in place by then. The rest works out mesh and renderer bounds, the scale for a
 * window size and the static marks.
 */
#include "engine/render/RenderModule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/ComfortSettings.h"

namespace ns::render {

namespace {
int g_quality = 1;
}

ComponentRegistry<Camera>& Cameras() {
  static ComponentRegistry<Camera> r;
  return r;
}
ComponentRegistry<MeshRenderer>& Renderers() {
  static ComponentRegistry<MeshRenderer> r;
  return r;
}
ComponentRegistry<Light>& Lights() {
  static ComponentRegistry<Light> r;
  return r;
}
ComponentRegistry<Outline>& Outlines() {
  static ComponentRegistry<Outline> r;
  return r;
}

ComponentRegistry<ParticleSystem>& Particles() {
  static ComponentRegistry<ParticleSystem> r;
  return r;
}

MaterialPtr DefaultParticleMaterial() {
  static MaterialPtr m = [] {
    auto mat = std::make_shared<Material>();
    mat->name = "Default-Particle";
    mat->shader = "Unlit";
    mat->transparent = true;
    return mat;
  }();
  return m;
}

// Adds the reset handler on the first call only. The flag is not cleared by a reset, so the
// handler is not added twice.
void EnsureModule() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Engine::AddResetHandler([] {
    Cameras().Clear();
    Renderers().Clear();
    Lights().Clear();
    Outlines().Clear();
    Particles().Clear();
    g_quality = 1;
    QualitySettings::renderScale = 0;
    ComfortSettings::ResetToStock();
    FXAA::ResetToStock();
    VHSEffect::ResetToStock();
    // These values repeat the initialisers in Render.h. Change both together, or a reset world
    // will look different from a freshly started one.
    RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
    RenderSettings::fog = false;
    RenderSettings::fogColor = {0, 0, 0, 1};
    RenderSettings::fogDensity = 0.05f;
  });
}

}  // namespace ns::render

namespace ns {

void QualitySettings::SetQualityLevel(int level) {
  render::EnsureModule();
  render::g_quality = Mathf::Clamp(level, 0, 1);
}
int QualitySettings::GetQualityLevel() { return render::g_quality; }

float QualitySettings::SceneScaleFor(float setting, int width, int height) {
  if (setting > 0) return std::clamp(setting, 0.5f, 1.f);
  // A software rasteriser's time follows the pixel count. Above 1280x720 the share shrinks as
  // the window grows (half at 1920x1080 and more), so a bigger window costs less, not more: the
  // tape's blur and noise hide the difference, and the interface stays sharp.
  constexpr double kPixels = 1280.0 * 720.0;
  const double px = double(std::max(width, 1)) * double(std::max(height, 1));
  // The 5% margin keeps a window of 1280x750 (960000 pixels, under the limit of 967680) at full
  // size.
  if (px <= kPixels * 1.05) return 1.f;
  // 1600x900 has 1440000 pixels, so 921600 / 1440000 gives 0.64; 1920x1080 gives 0.44, which is
  // raised to 0.5.
  return std::clamp(float(kPixels / px), 0.5f, 1.f);
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = Bounds();
    return;
  }
  Vector3 lo = vertices[0].position, hi = lo;
  for (const Vertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // Bounds takes a centre and a full size: corners at -1 and 3 give centre 1 and size 4.
  bounds = Bounds((lo + hi) * 0.5f, hi - lo);
  ++version;
}

Bounds MeshRenderer::bounds() const {
  const Transform* t = transform();
  if (!mesh) return Bounds(t->position(), Vector3(0));
  // The world box is recomputed only when the mesh, its version or the transform's version
  // differs, so edited mesh bounds show here only after a version bump.
  if (cachedMesh_ != mesh.get() || cachedMeshVersion_ != mesh->version ||
      cachedTransformVersion_ != t->version()) {
    cached_ = mesh->bounds.Transformed(t->localToWorldMatrix());
    cachedMesh_ = mesh.get();
    cachedMeshVersion_ = mesh->version;
    cachedTransformVersion_ = t->version();
  }
  return cached_;
}

int StaticBatching::Combine(GameObject* root) {
  if (!root) return 0;
  int n = 0;
  for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
    r->isStatic = true;
    ++n;
  }
  return n;
}

void MeshRenderer::OnEnable() {
  render::EnsureModule();
  render::Renderers().Add(this);
}
void MeshRenderer::OnDisable() { render::Renderers().Remove(this); }

void Light::OnEnable() {
  render::EnsureModule();
  render::Lights().Add(this);
}
void Light::OnDisable() { render::Lights().Remove(this); }

void Outline::OnEnable() {
  render::EnsureModule();
  render::Outlines().Add(this);
}
void Outline::OnDisable() { render::Outlines().Remove(this); }

}  // namespace ns
