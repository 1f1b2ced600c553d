#pragma once
#include "engine/core/Object.h"
#include "engine/render/Render.h"

namespace ns {

// Swaps a shared material's main texture between its Russian and English versions.
class MaterialTranslator : public Component {
 public:
  MaterialPtr mat;
  TexturePtr rusTex;
  TexturePtr engTex;

  void UpdateMaterial();

  void Start() override;
  void OnDestroy() override;
};

}  // namespace ns
