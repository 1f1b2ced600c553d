#pragma once
#include <string>

#include "engine/render/Render.h"

namespace ns {

// The overall brightness of the player's camera image: a full-screen pass through a material
// made from `shader` when the component starts, fed `Brightness` as "_Brightness" every frame.
// Without its material the pass is skipped and the image goes through unchanged.
class BrightnessPP : public FullScreenPass {
 public:
  std::string shader = "Brightness";
  float Brightness = 1.1f;

  // The player's brightness setting, on top of `Brightness` (which the flicker moves).
  static inline float playerBrightness = 1;

  static inline BrightnessPP* Instance = nullptr;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace ns
