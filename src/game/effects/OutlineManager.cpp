/*
 * Switches all listed outlines together, skipping null entries, and starts with them off.
 */
#include "game/effects/OutlineManager.h"

namespace ns {

void OutlineManager::Awake() { SetState(false); }

void OutlineManager::SetState(bool state) {
  for (Outline* o : outlines)
    if (o) o->SetEnabled(state);
}

}  // namespace ns
