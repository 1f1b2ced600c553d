/*
 * Between preparing and revealing the screen, Start appends the mode, time and lever count to
 * labels that hold their own captions, each with a leading space to part it from the caption.
 * Without a saved record the mode counts as 0.
 */
#include "game/frontend/DeathSceneManager.h"

#include <string>

#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Language.h"
#include "game/frontend/TextTranslator.h"

namespace ns {

void DeathSceneManager::Start() {
  PrepareScreen();
  int mode = GameData::data ? GameData::data->gameMode : 0;
  if (gameModeTxt)
    gameModeTxt->AddAdditionalText(" " + GameManager::GetGameModeName(mode, Language::IsRus));
  if (timeTxt)
    timeTxt->AddAdditionalText(" " + GameManager::ParseTime(GameManager::CompletionTime));
  if (leverTxt)
    leverTxt->AddAdditionalText(" " + std::to_string(GameManager::LeverCount) + "/" +
                                std::to_string(totalLeverCount));
  RevealScreen(false);
}

}  // namespace ns
