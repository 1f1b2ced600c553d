/*
 * After the frame's updates, stretches the beam from the lens to the detector's current position
 * and matches its material and light to the detection state.
 */
#include "content/level/CctvBeam.h"

#include <cmath>

#include "game/devices/CCTVDetector.h"

namespace ns::content {

void CctvBeam::LateUpdate() {
  if (!lens || !detector) return;
  const Vector3 from = lens->position();
  const Vector3 to = detector->transform()->position();
  const Vector3 d = to - from;
  const float len = glm::length(d);
  // Dividing by a near-zero length would give no usable direction.
  if (len < 1e-3f) return;
  transform()->SetPositionAndRotation(from, Quat::LookRotation(d / len));
  transform()->SetLocalScale({zoneRadius, zoneRadius, len});
  const bool on = detector->isDetected;
  if (beam) beam->material = on ? alarm : normal;
  if (light) {
    light->color = on ? alarmLight : normalLight;
    light->range = len + 1.5f;
    // Doubles the half angle: radius 0.9 at length 4 gives atan(1.17 / 4), about 16.3 degrees, so
    // a 32.6 degree cone.
    light->spotAngle = 2.f * std::atan2(zoneRadius * 1.3f, len) * Mathf::Rad2Deg;
  }
}

}  // namespace ns::content
