#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/UI.h"

namespace ns {

// Scene 2: the completion time, the record line and the mode; retry or back to the menu
// through a paced interstitial.
class LevelCompletedSceneManager : public Component {
 public:
  Text* timeTxt = nullptr;
  Text* speedrunTimeTxt = nullptr;
  Text* gameModeNameTxt = nullptr;
  GameObject* loadingPanel = nullptr;

  void RetryRequest();
  void ToMainMenuRequest();
  void Retry();
  void ToMainMenu();

  // "New record!" when the best equals this attempt, else "Record: " and the best.
  static std::string RecordLine(int64_t best, int64_t completionTime, bool isRus);

  void Start() override;
  void Update() override;

 private:
  bool requested_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ns
