#pragma once
#include "engine/core/Object.h"
#include "engine/render/Render.h"

namespace ns::content {

// A failing fluorescent tube: mostly lit, with bursts of stutter and short blackouts. Drives its
// light and the emission of its own panel material.
class LampFlicker : public Component {
 public:
  Light* lamp = nullptr;
  MaterialPtr panel;  // owned by this lamp alone
  float onIntensity = 1;
  Color onEmission{1, 1, 1, 1};

  void Start() override;
  void Update() override;
  // Scales whatever the tube shows by `dim` (the whole level's lights failing at once).
  void SetDim(float dim);

 private:
  void Set(float level);
  float level_ = 1, dim_ = 1;
  float nextChange_ = 0;
  int burst_ = 0;  // stutter toggles left in the current burst
  bool lit_ = true;
};

}  // namespace ns::content
