#pragma once
#include "engine/core/Object.h"
#include "engine/render/Render.h"

namespace ns {
class CCTVDetector;
}

namespace ns::content {

// The visible cone of a wall camera: a see-through beam and a spot light from the lens down to
// the detector zone, both turning red while the zone shows the alarm.
class CctvBeam : public Component {
 public:
  Transform* lens = nullptr;
  CCTVDetector* detector = nullptr;
  MeshRenderer* beam = nullptr;  // on this object: a unit cone along +Z
  Light* light = nullptr;
  MaterialPtr normal, alarm;
  Color normalLight{0.7f, 0.85f, 1, 1}, alarmLight{1, 0.12f, 0.08f, 1};
  float zoneRadius = 1;

  void LateUpdate() override;
};

}  // namespace ns::content
