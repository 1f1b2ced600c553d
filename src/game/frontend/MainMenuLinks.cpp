#include "game/frontend/MainMenuManager.h"

#include "engine/platform/Application.h"
#include "game/platform/HalvornSDK.h"

// Links out of the game: more games, the developer's channel, quitting.
namespace ns {

void MainMenuManager::DevLinkLoaded() {
  if (moreGamesBtn) moreGamesBtn->interactable = true;
}

void MainMenuManager::MoreGames() {
  if (!HalvornSDK::DevLink.empty()) Application::OpenURL(HalvornSDK::DevLink);
}

void MainMenuManager::DevChannel() {
  if (!devChannelURL.empty()) Application::OpenURL(devChannelURL);
}

void MainMenuManager::QuitTheGame() { Application::Quit(); }

}  // namespace ns
