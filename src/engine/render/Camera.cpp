/*
 * Chooses the main camera and turns its transform and lens fields into matrices, frustum planes
 * and screen points. Both matrices are rebuilt on every call, so they follow the current transform
 * and screen size. Main searches the registry that OnEnable and OnDisable maintain.
 */
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/render/RenderModule.h"

namespace ns {

Camera* Camera::main() {
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  render::Cameras().ForEach([&](Camera* c) {
    // A tagged camera ends the search; otherwise the first active one wins.
    if (tagged || !c->isActiveAndEnabled()) return;
    if (!first) first = c;
    if (c->CompareTag("MainCamera")) tagged = c;
  });
  return tagged ? tagged : first;
}

float Camera::aspect() const {
  return Screen::height > 0 ? float(Screen::width) / float(Screen::height) : 1.f;
}

Matrix4 Camera::ViewMatrix() const {
  const Transform* t = transform();
  // Scale is left out, so a scaled object does not distort the view.
  const Matrix4 world = glm::translate(Matrix4(1), t->position()) * glm::mat4_cast(t->rotation());
  return glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
  const float fov = Mathf::Clamp(fieldOfView, 0.01f, 179.f) * Mathf::Deg2Rad;
  const float n = std::max(nearClipPlane, 1e-4f);
  // Keeps the depth range from collapsing: near 1 with far 0.5 gives far 1.001.
  const float f = std::max(farClipPlane, n * 1.001f);
  return glm::perspectiveLH_NO(fov, aspect(), n, f);
}

std::array<Plane, 6> Camera::FrustumPlanes() const {
  return GeometryUtility::CalculateFrustumPlanes(ProjectionMatrix() * ViewMatrix());
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
  const Vector4 view = ViewMatrix() * Vector4(p, 1);
  const Vector4 clip = ProjectionMatrix() * view;
  const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  const Vector2 ndc(clip.x / w, clip.y / w);
  // The screen centre, ndc (0, 0), maps to (960, 540) at 1920x1080, with y growing upward. A
  // negative z means the point is behind the camera, where x and y come out mirrored.
  return {(ndc.x + 1) * 0.5f * float(Screen::width), (ndc.y + 1) * 0.5f * float(Screen::height),
          view.z};
}

void Camera::OnEnable() {
  render::EnsureModule();
  render::Cameras().Add(this);
}

void Camera::OnDisable() { render::Cameras().Remove(this); }

}  // namespace ns
