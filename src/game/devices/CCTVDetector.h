#pragma once
#include <array>

#include "engine/core/Object.h"
#include "engine/render/Render.h"

namespace ns {

class CCTVCntrl;

// The camera's detector zone: a trigger volume with a renderer, a child of the camera. Only the
// player counts; the zone shows its alarm material while the alarm is on.
class CCTVDetector : public Component {
 public:
  std::array<MaterialPtr, 2> mats;  // normal, alarm
  CCTVCntrl* owner = nullptr;
  MeshRenderer* render = nullptr;
  bool isDetected = false;

  // The alarm is over.
  void DetectionEnd();

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void SetMaterial(int i);
};

}  // namespace ns
