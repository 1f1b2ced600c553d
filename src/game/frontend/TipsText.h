#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/frontend/TextAsset.h"

namespace ns {

class TextTranslator;

// One random gameplay tip, shown as the suffix of the TextTranslator on the same object.
// Tips text: "/" between tips, "+" between the Russian and the English piece, line feeds ignored.
class TipsText : public Component {
 public:
  TextAssetPtr tipsData;
  TextTranslator* txt = nullptr;
  std::vector<std::string> tips;
  int tipId = 0;

  void UpdateTip();
  void NextTip();

  // Splits a tips text into tips (each still "rus+eng").
  static std::vector<std::string> ParseTips(const std::string& text);

  // Prepares the tips in Awake as well, so the menu can show one in its own start step.
  void Awake() override;
  void Start() override;

 private:
  void Prepare();
  bool prepared_ = false;
};

}  // namespace ns
