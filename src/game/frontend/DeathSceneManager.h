#pragma once
#include "game/frontend/ResultSceneManager.h"

namespace ns {

class TextTranslator;

// Scene 3: the game mode, the time survived and the levers pulled; retry or back to the menu
// through a paced interstitial.
class DeathSceneManager : public ResultSceneManager {
 public:
  TextTranslator* gameModeTxt = nullptr;
  TextTranslator* timeTxt = nullptr;
  TextTranslator* leverTxt = nullptr;
  TextTranslator* tipTxt = nullptr;
  int totalLeverCount = 0;

  void Start() override;
};

}  // namespace ns
