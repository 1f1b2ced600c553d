/*
 * Turns the player's crossings of the zone into calls on the camera: the first entry raises the
 * alarm, an exit starts its countdown and a return before the end stops it. isDetected outlives
 * the exit and falls when the camera calls DetectionEnd.
 */
#include "game/devices/CCTVDetector.h"

#include "engine/physics/Physics.h"
#include "game/devices/CCTVCntrl.h"

namespace ns {

void CCTVDetector::Start() {
  owner = GetComponentInParent<CCTVCntrl>();
  render = GetComponent<MeshRenderer>();
}

void CCTVDetector::SetMaterial(int i) {
  if (render && mats[size_t(i)]) render->material = mats[size_t(i)];
}

void CCTVDetector::OnTriggerEnter(Collider& other) {
  if (other.gameObject()->tag != "Player" || !owner) return;
  if (isDetected) {
    owner->ContinueDetection();
    return;
  }
  owner->PlayerDetected();
  SetMaterial(1);
  isDetected = true;
}

void CCTVDetector::OnTriggerExit(Collider& other) {
  if (other.gameObject()->tag != "Player" || !owner) return;
  if (isDetected) owner->CancelDetection();
}

void CCTVDetector::DetectionEnd() {
  isDetected = false;
  SetMaterial(0);
}

}  // namespace ns
