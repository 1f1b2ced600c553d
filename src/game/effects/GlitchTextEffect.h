#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UI.h"

namespace ns {

// Shakes the letters of the label on its object: at random short intervals every visible letter
// jumps by a random offset for a moment, then the label is laid out again.
class GlitchTextEffect : public Component {
 public:
  Text* tmpText = nullptr;
  // The letters at rest when the current glitch began (screen pixels, one entry per quad).
  std::vector<GlyphQuad> cachedMeshInfo;
  float glitchIntervalMin = 0.1f;
  float glitchIntervalMax = 1;
  float glitchInterval = 0;
  float glitchMagnitude = 2;  // reference pixels of the label's canvas, on each axis
  float glitchDuration = 0.05f;
  float timer = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Routine TextGlitch();
  void Cache();
};

}  // namespace ns
