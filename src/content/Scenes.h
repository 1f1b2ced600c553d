#pragma once

namespace ns::content {

// Registers the four scenes by build index: 0 main menu, 1 level, 2 level completed, 3 death.
void RegisterScenes();

// Scene builders (one file each under scenes/).
void BuildMainMenuScene();
void BuildLevelScene();
void BuildLevelCompletedScene();
void BuildDeathScene();

// Called once by the app after the engine is set up and before the first frame (after the
// first scene load has been requested). The game's own start-up work goes here.
void Launch();
// Reads the player's settings (view, sound, comfort, controls) before the first scene.
void LoadPlayerSettings();

// Whether the features behind some command-line options exist yet.
bool HasLevel();
bool HasAutoplay();

}  // namespace ns::content
