#pragma once
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

namespace ns {

// Measures the frame rate; shows it on an optional label and tells the level manager when the
// average over statsUpdateInterval is low.
class FPSCounter : public Component {
 public:
  static constexpr int kLowFps = 26;  // this average or less counts as low

  Text* txt = nullptr;
  float uiUpdateInterval = 0.5f;
  float statsUpdateInterval = 5;

  void Update() override;

 private:
  float timeUI = 0;
  int framesUI = 0;
  float timeStats = 0;
  int framesStats = 0;
};

}  // namespace ns
