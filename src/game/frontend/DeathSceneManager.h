#pragma once
#include <memory>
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

 private:
  bool requested_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ns
