/*
 * Shows or hides the panel content on request, doing nothing once it is gone.
 */
#include "game/effects/NoSignalPanel.h"

namespace ns {

void NoSignalPanel::Awake() { Instance = this; }

void NoSignalPanel::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void NoSignalPanel::SetState(bool state) {
  if (IsAlive(obj)) obj->SetActive(state);
}

}  // namespace ns
