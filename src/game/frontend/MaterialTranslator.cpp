/*
 * Joins the platform facade's translation queue on Start and leaves it on destruction, so the
 * queue keeps no pointer to a dead component. UpdateMaterial picks the texture by the current
 * language.
 */
#include "game/frontend/MaterialTranslator.h"

#include "game/core/Language.h"
#include "game/platform/HalvornSDK.h"

namespace ns {

void MaterialTranslator::Start() {
  if (HalvornSDK::Instance) HalvornSDK::Instance->AddToTranslateMatQueue(this);
}

void MaterialTranslator::OnDestroy() {
  if (HalvornSDK::Instance) HalvornSDK::Instance->RemoveFromTranslateMatQueue(this);
}

void MaterialTranslator::UpdateMaterial() {
  if (!mat) return;
  mat->mainTexture = Language::IsRus ? rusTex : engTex;
}

}  // namespace ns
