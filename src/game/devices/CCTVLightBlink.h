#pragma once
#include <array>

#include "engine/core/Object.h"
#include "engine/render/Render.h"

namespace ns {

// The camera's indicator light: alternates its two materials every indDelay seconds, from the
// camera's start on, whatever the alarm does.
class CCTVLightBlink : public Component {
 public:
  std::array<MaterialPtr, 2> indMats;  // off, on
  float indDelay = 1;
  bool indActive = true;
  MeshRenderer* ind = nullptr;

  void ToggleInd();

  void Start() override;
};

}  // namespace ns
