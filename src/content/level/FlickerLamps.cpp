/*
 * Scales the level's lamps by one brightness level, leaving dead tubes alone. Gather records each
 * working lamp's normal light and each panel material's glow. LateUpdate then reads the current
 * level and calls Apply when it differs from the last one, and OnDisable applies 1 to restore the
 * materials. Apply computes from the recorded values, so repeated changes do not add up.
 */
#include "content/level/FlickerLamps.h"

#include <algorithm>

#include "content/level/LampFlicker.h"
#include "game/effects/FakeRealtimeLightning.h"

namespace ns::content {

void FlickerLamps::Gather(GameObject* root) {
  if (!root) return;
  for (Transform* t : root->transform().children()) {
    GameObject* go = t->gameObject();
    if (auto* f = go->GetComponent<LampFlicker>()) {
      failing_.push_back({go, f});
      continue;
    }
    auto* light = go->GetComponent<Light>();
    if (!light) continue;  // a dead tube stays dead
    steady_.push_back({go, light, light->intensity});
    if (auto* r = go->GetComponent<MeshRenderer>(); r && r->material) {
      const bool known = std::any_of(panels_.begin(), panels_.end(),
                                     [&](const auto& p) { return p.first == r->material; });
      if (!known) panels_.push_back({r->material, r->material->emission});
    }
  }
}

void FlickerLamps::LateUpdate() {
  const float level = FakeRealtimeLightning::Instance
                          ? std::max(0.f, FakeRealtimeLightning::Instance->LightLevel())
                          : 1.f;
  if (level != applied_) Apply(level);
}

// The panel materials outlive the scene (they are shared by every load of the level): leave
// them as they were found.
void FlickerLamps::OnDisable() {
  if (applied_ != 1) Apply(1);
}

void FlickerLamps::Apply(float level) {
  applied_ = level;
  // With the default response of 0.5, a level of 0.2 gives 1 - 0.5 * 0.8 = 0.6 for the lights,
  // while the panels below get 0.2.
  const float light = 1.f - lightResponse * (1.f - level);
  for (const Steady& s : steady_)
    if (IsAlive(s.obj)) s.light->intensity = s.intensity * light;
  for (auto& [go, f] : failing_)
    if (IsAlive(go)) f->SetDim(light);
  for (auto& [mat, glow] : panels_)
    mat->emission = Color(glow.r * level, glow.g * level, glow.b * level, glow.a);
}

}  // namespace ns::content
