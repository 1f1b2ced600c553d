/*
 * Checks the saved setting once at start; missing data also hides the object.
 */
#include "game/effects/EasyModeMarker.h"

#include "game/core/GameData.h"

namespace ns {

void EasyModeMarker::Start() {
  if (!GameData::data || !GameData::data->showTargets) gameObject()->SetActive(false);
}

}  // namespace ns
