/*
 * Start either hides the notice at once or marks it as shown, saves that, and hooks up the switch.
 */
#include "game/frontend/FlashingNotice.h"

#include "engine/core/Events.h"
#include "game/core/GameSettings.h"

namespace ns {

void FlashingNotice::Start() {
  GameSettings& s = GameSettings::current();
  if (s.flashingWarningShown) {
    gameObject()->SetActive(false);
    return;
  }
  // Marked on showing rather than in Close, so quitting with the notice open still counts as seen.
  s.flashingWarningShown = true;
  GameSettings::Save();
  if (reduceFlashingToggle) {
    // Set silently and before the handler is added, so showing the stored value does not count as
    // a change.
    reduceFlashingToggle->SetIsOnWithoutNotify(s.reduceFlashing);
    reduceFlashingToggle->onValueChanged.push_back([](bool on) {
      GameSettings::current().reduceFlashing = on;
      GameSettings::Apply();
      GameSettings::Save();
      Events::Emit("settings", {{"reduceFlashing", on}});
    });
  }
}

void FlashingNotice::Close() { gameObject()->SetActive(false); }

}  // namespace ns
