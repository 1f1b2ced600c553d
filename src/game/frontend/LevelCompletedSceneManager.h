#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/UI.h"
#include "game/frontend/ResultSceneManager.h"

namespace ns {

// Scene 2: the completion time, the record line and the mode; retry or back to the menu
// through a paced interstitial.
class LevelCompletedSceneManager : public ResultSceneManager {
 public:
  Text* timeTxt = nullptr;
  Text* speedrunTimeTxt = nullptr;
  Text* gameModeNameTxt = nullptr;

  // "New record!" when the best equals this attempt, else "Record: " and the best.
  static std::string RecordLine(int64_t best, int64_t completionTime, bool isRus);

  void Start() override;
};

}  // namespace ns
