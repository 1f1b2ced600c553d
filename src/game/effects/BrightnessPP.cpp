#include "game/effects/BrightnessPP.h"

#include <memory>

namespace ns {

void BrightnessPP::Awake() { Instance = this; }

void BrightnessPP::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void BrightnessPP::Start() {
  if (shader.empty()) return;
  material = std::make_shared<Material>();
  material->name = "BrightnessPP";
  material->shader = shader;
  material->SetFloat("_Brightness", Brightness * playerBrightness);
}

// After every update and routine of the frame, so the picture shows this frame's value.
void BrightnessPP::LateUpdate() {
  if (material) material->SetFloat("_Brightness", Brightness * playerBrightness);
}

// The material is made only at start: enabled again, the pass stays a plain copy.
void BrightnessPP::OnDisable() { material.reset(); }

}  // namespace ns
