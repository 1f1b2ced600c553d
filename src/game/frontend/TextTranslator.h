#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/UI.h"

namespace ns {

// Shows its label's Russian or English text, followed by a runtime suffix. The label's scene
// text is the Russian one.
class TextTranslator : public Component {
 public:
  Text* txt = nullptr;
  std::string engStr;
  std::string rusStr;
  std::string additionalText;

  void UpdateText();
  void AddAdditionalText(const std::string& str);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool rusTaken_ = false;
};

}  // namespace ns
