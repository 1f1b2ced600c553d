#include "game/frontend/MainMenuManager.h"

#include "game/frontend/SettingsPanel.h"
#include "game/frontend/TipsText.h"

// The settings panel the menu shares with the pause screen: what the menu redraws when the
// language changes.
namespace ns {

void MainMenuManager::HookSettings() {
  if (!settings || settings->languageChanged) return;
  std::weak_ptr<bool> alive = alive_;
  settings->languageChanged = [this, alive] {
    if (alive.expired() || !*alive.lock()) return;
    if (tipsTxt) tipsTxt->UpdateTip();
    WriteVersionLine();
  };
}

}  // namespace ns
