#include "content/Scenes.h"
#include "engine/platform/Application.h"
#include "game/core/GameData.h"

namespace ns::content {

void Launch() {
  // Closing the window, Quit, a quit signal or the run's limits: whatever was played since the
  // last save point is saved before the run ends.
  Application::AddQuitListener([] { GameData::SaveOnQuit(); });
}

}  // namespace ns::content
