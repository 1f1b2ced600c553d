#pragma once
#include "engine/core/Object.h"

namespace ns {

class TextTranslator;

// Scene 3: the game mode, the time survived and the levers pulled; retry or back to the menu
// through a paced interstitial.
class DeathSceneManager : public Component {
 public:
  TextTranslator* gameModeTxt = nullptr;
  TextTranslator* timeTxt = nullptr;
  TextTranslator* leverTxt = nullptr;
  TextTranslator* tipTxt = nullptr;
  GameObject* loadingPanel = nullptr;
  int totalLeverCount = 0;

  void RetryRequest();
  void ToMainMenuRequest();
  void Retry();
  void ToMainMenu();

  void Start() override;
  void Update() override;
};

}  // namespace ns
