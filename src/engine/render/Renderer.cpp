/*
 * Turns the live scene into a FrameList of plain values. Settings are copied first, so they are
 * filled in even when there is no main camera; the camera then supplies the frustum that
 * renderers, particle systems and lights are tested against. Outlines are mapped before the
 * renderers are walked, because each draw item looks up its highlight as it is made. Sorting waits
 * until both renderers and particles have been added.
 */
#include <algorithm>
#include <unordered_map>

#include "engine/core/Time.h"
#include "engine/render/RenderModule.h"

namespace ns {

namespace {
// A sphere is rejected once it lies wholly behind one plane: with radius 10, a centre at distance
// -12 is out and one at -8 stays. Near a frustum corner a sphere that is just outside can still
// pass.
bool SphereVisible(const std::array<Plane, 6>& planes, const Vector3& c, float r) {
  for (const Plane& p : planes)
    if (p.GetDistanceToPoint(c) < -r) return false;
  return true;
}
}  // namespace

// A registered renderer may still be inactive, so each one is asked rather than taking the
// registry's size.
size_t Renderer::rendererCount() {
  size_t n = 0;
  render::Renderers().ForEach([&](MeshRenderer* r) { n += r->isActiveAndEnabled() ? 1 : 0; });
  return n;
}

void Renderer::BuildFrame(FrameList& out) {
  render::EnsureModule();
  out.hasCamera = false;
  out.view = Matrix4(1);
  out.projection = Matrix4(1);
  out.cameraPosition = Vector3(0);
  out.clearColor = Color::Black();
  // Clearing keeps the vectors' capacity, so a FrameList reused from frame to frame seldom
  // allocates.
  out.opaque.clear();
  out.transparent.clear();
  out.lights.clear();
  out.passes.clear();
  out.ambientLight = RenderSettings::ambientLight;
  out.fog = RenderSettings::fog;
  out.fogColor = RenderSettings::fogColor;
  out.fogDensity = RenderSettings::fogDensity;
  out.vhs = VHSEffect::enabledGlobal;
  out.fxaa = FXAA::enabledGlobal;
  out.vhsLook = {VHSEffect::saturation,        VHSEffect::contrast,       VHSEffect::tint,
                 VHSEffect::vignetteIntensity, VHSEffect::vignetteRadius, VHSEffect::noiseAmount,
                 VHSEffect::distortionAmount};
  out.qualityLevel = QualitySettings::GetQualityLevel();
  out.renderScale = QualitySettings::renderScale;
  out.time = Time::realtimeSinceStartup;
  out.ui = nullptr;

  const Camera* cam = Camera::main();
  if (!cam) return;
  out.hasCamera = true;
  out.view = cam->ViewMatrix();
  out.projection = cam->ProjectionMatrix();
  out.cameraPosition = cam->transform()->position();
  out.clearColor = cam->backgroundColor;
  // Planes taken from projection * view are in world space, which is why world bounds and light
  // positions can be tested without transforming them.
  const auto planes = GeometryUtility::CalculateFrustumPlanes(out.projection * out.view);

  // Few outlines are on at a time: map their renderers once instead of searching parents for
  // every renderer.
  std::unordered_map<const MeshRenderer*, const Outline*> outlined;
  render::Outlines().ForEach([&](Outline* o) {
    if (!o->isActiveAndEnabled()) return;
    // emplace keeps an existing entry, so a renderer under two outlines takes the first one
    // visited.
    for (MeshRenderer* r : o->gameObject()->GetComponentsInChildren<MeshRenderer>())
      outlined.emplace(r, o);
  });

  render::Renderers().ForEach([&](MeshRenderer* r) {
    if (!r->mesh || !r->material || r->mesh->indices.empty() || !r->isActiveAndEnabled()) return;
    const Bounds b = r->bounds();
    if (!GeometryUtility::TestPlanesAABB(planes, b)) return;
    DrawItem item{r->mesh.get(), r->material.get(), r->transform()->localToWorldMatrix(), false,
                  r->id()};
    item.meshOwner = r->mesh;
    item.isStatic = r->isStatic;
    if (auto it = outlined.find(r); it != outlined.end()) {
      item.outlined = true;
      item.outlineColor = it->second->color;
      item.outlineWidth = it->second->width;
    }
    item.distance = Vec3::Distance(b.center, out.cameraPosition);
    (r->material->transparent ? out.transparent : out.opaque).push_back(item);
  });
  render::Particles().ForEach([&](ParticleSystem* ps) {
    if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) return;
    const Bounds b = ps->bounds();
    if (!GeometryUtility::TestPlanesAABB(planes, b)) return;
    // Built only after the frustum test, so a system out of view costs no mesh work. The identity
    // matrix below means its vertices are drawn as world positions.
    const Mesh& mesh = ps->BuildMesh(cam);
    const Material* mat =
        ps->material ? ps->material.get() : render::DefaultParticleMaterial().get();
    DrawItem item{&mesh, mat, Matrix4(1), false, 0};
    item.distance = Vec3::Distance(b.center, out.cameraPosition);
    item.particles = true;
    (mat->transparent ? out.transparent : out.opaque).push_back(item);
  });
  // Opaque grouped by material (fewer state changes), near first inside a group; transparent
  // strictly far to near so that blending is right.
  std::sort(out.opaque.begin(), out.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    // The address order has no meaning of its own; it only brings items of one material together.
    if (a.material != b.material) return a.material < b.material;
    return a.distance < b.distance;
  });
  // Stable, so items at equal distance keep the order they were added in, renderers before
  // particles.
  std::stable_sort(out.transparent.begin(), out.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

  render::Lights().ForEach([&](Light* l) {
    if (!l->isActiveAndEnabled() || l->intensity <= 0) return;
    const Transform* t = l->transform();
    const Vector3 pos = t->position();
    // A directional light has no reach to test, so it is kept wherever its transform stands.
    if (l->type != Light::Type::Directional && !SphereVisible(planes, pos, l->range)) return;
    out.lights.push_back(
        {l->type, pos, t->forward(), l->color, l->intensity, l->range, l->spotAngle});
  });
  const Vector3 eye = out.cameraPosition;
  std::stable_sort(
      out.lights.begin(), out.lights.end(), [&](const LightItem& a, const LightItem& b) {
        const bool da = a.type == Light::Type::Directional, db = b.type == Light::Type::Directional;
        if (da != db) return da;
        return Vec3::SqrMagnitude(a.position - eye) < Vec3::SqrMagnitude(b.position - eye);
      });

  // Only passes on the camera's own object count; equal orders keep component order.
  for (FullScreenPass* p : cam->gameObject()->GetComponents<FullScreenPass>())
    if (p->enabled() && p->material) out.passes.push_back({p->material.get(), p->order});
  std::stable_sort(out.passes.begin(), out.passes.end(),
                   [](const PassItem& a, const PassItem& b) { return a.order < b.order; });
}

}  // namespace ns
