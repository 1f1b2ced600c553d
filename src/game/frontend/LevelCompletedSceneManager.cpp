/*
 * Start writes the time, record and mode between preparing and revealing the screen, each only if
 * its label is set.
 */
#include "game/frontend/LevelCompletedSceneManager.h"

#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Language.h"

namespace ns {

std::string LevelCompletedSceneManager::RecordLine(int64_t best, int64_t completionTime,
                                                   bool isRus) {
  // Equality is the whole test, so the best must already include this attempt. A best of 90
  // against a time of 95 shows the 90; a tie with an older best also reads as new.
  if (best == completionTime) return isRus ? "Новый рекорд!" : "New record!";
  return (isRus ? "Рекорд: " : "Record: ") + GameManager::ParseTime(best);
}

void LevelCompletedSceneManager::Start() {
  PrepareScreen();
  const bool rus = Language::IsRus;
  int mode = GameData::data ? GameData::data->gameMode : 0;
  // The saved mode indexes speedrunCounter below, so a value out of range falls back to 0.
  if (mode < 0 || mode >= GameData::kModeCount) mode = 0;
  int64_t t = GameManager::CompletionTime;
  if (timeTxt)
    timeTxt->SetText((rus ? "Время прохождения: " : "Completion time: ") +
                     GameManager::ParseTime(t));
  if (speedrunTimeTxt) {
    // Without a saved record the attempt is compared with itself and reads as a new record.
    int64_t best = GameData::data ? GameData::data->speedrunCounter[mode] : t;
    speedrunTimeTxt->SetText(RecordLine(best, t, rus));
  }
  if (gameModeNameTxt) gameModeNameTxt->SetText(GameManager::GetGameModeName(mode, rus));
  RevealScreen(true);
}

}  // namespace ns
