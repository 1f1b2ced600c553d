/*
 * A repeating timer flips indActive before picking the material, so with the default the first
 * tick shows indMats[0].
 */
#include "game/devices/CCTVLightBlink.h"

namespace ns {

void CCTVLightBlink::Start() {
  ind = GetComponent<MeshRenderer>();
  InvokeRepeating("ToggleInd", indDelay, indDelay, [this] { ToggleInd(); });
}

void CCTVLightBlink::ToggleInd() {
  indActive = !indActive;
  const MaterialPtr& m = indMats[indActive ? 1 : 0];
  if (ind && m) ind->material = m;
}

}  // namespace ns
