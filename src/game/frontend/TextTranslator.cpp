#include "game/frontend/TextTranslator.h"

#include "game/core/Language.h"
#include "game/platform/HalvornSDK.h"

namespace ns {

void TextTranslator::Awake() {
  if (!txt) txt = GetComponent<Text>();
  // The label's scene text is the Russian one, unless the builder gave it outright.
  if (txt && !rusTaken_ && rusStr.empty()) rusStr = txt->text();
  rusTaken_ = true;
}

void TextTranslator::Start() {
  if (HalvornSDK::Instance) HalvornSDK::Instance->AddToTranslateQueue(this);
}

void TextTranslator::OnDestroy() {
  if (HalvornSDK::Instance) HalvornSDK::Instance->RemoveFromTranslateQueue(this);
}

void TextTranslator::UpdateText() {
  if (!txt) return;
  txt->SetText((Language::IsRus ? rusStr : engStr) + additionalText);
}

void TextTranslator::AddAdditionalText(const std::string& str) {
  additionalText = str;
  UpdateText();
}

}  // namespace ns
