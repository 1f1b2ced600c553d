/*
 * Hands the scene manager each scene's build index, name and builder function; no builder is
 * called here.
 */
#include "content/Scenes.h"

#include "engine/core/Scene.h"

namespace ns::content {

void RegisterScenes() {
  SceneManager::Register(0, "MainMenu", BuildMainMenuScene);
  SceneManager::Register(1, "Level", BuildLevelScene);
  SceneManager::Register(2, "LevelCompleted", BuildLevelCompletedScene);
  SceneManager::Register(3, "Death", BuildDeathScene);
}

}  // namespace ns::content
