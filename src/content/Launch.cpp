#include "content/Scenes.h"
#include "content/gen/LevelContentPrep.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/GameData.h"
#include "game/core/GameSettings.h"

namespace ns::content {

void Launch() {
  // Closing the window, Quit, a quit signal or the run's limits: whatever was played since the
  // last save point is saved before the run ends.
  Application::AddQuitListener([] { GameData::SaveOnQuit(); });
  // The level's content is made on a worker while the menu shows; it must be done before the
  // run's statics go away.
  LevelContentPrep::workerAllowed = true;
  Application::AddQuitListener([] { LevelContentPrep::Shutdown(); });
}

void LoadPlayerSettings() {
  GameSettings::Load();
  if (LaunchOptions::Get().autoplay) {
    // The bot plays with the stock controls, and its runs leave the player's file alone.
    GameSettings& s = GameSettings::current();
    s.bindings = ControlBindings::Defaults();
    s.invertLook = s.toggleRun = false;
    GameSettings::memoryOnly = true;
  }
}

}  // namespace ns::content
