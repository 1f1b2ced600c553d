#pragma once
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Render.h"

namespace ns::content {

class LampFlicker;

// Makes every ceiling lamp of the level follow the break-in's flicker: the lights and the glow
// of their panels go dark and bright with the image. Sits on the level's "Lamps" object.
class FlickerLamps : public Component {
 public:
  // How far the light cast by the lamps follows the flicker (the tubes themselves follow it
  // fully): the image already darkens as a whole, and with the light gone too a dark moment
  // would be plain black.
  float lightResponse = 0.5f;

  // Takes the lamps under `root` as they are now as their normal light.
  void Gather(GameObject* root);
  void LateUpdate() override;
  void OnDisable() override;

  size_t lampCount() const { return steady_.size() + failing_.size(); }
  float applied() const { return applied_; }

 private:
  void Apply(float level);

  struct Steady {
    GameObject* obj;
    Light* light;
    float intensity;  // its normal light
  };
  std::vector<Steady> steady_;
  std::vector<std::pair<GameObject*, LampFlicker*>> failing_;  // tubes that also stutter alone
  // The steady lamps' panels share their materials: one change dims them all.
  std::vector<std::pair<MaterialPtr, Color>> panels_;
  float applied_ = 1;
};

}  // namespace ns::content
