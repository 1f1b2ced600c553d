/*
 * Awake passes each living object to the renderer and adds up what Combine returns.
 */
#include "game/effects/StaticBatcherRuntime.h"

#include "engine/render/Render.h"

namespace ns {

void StaticBatcherRuntime::Awake() {
  if (objects.size() <= 1) return;
  for (GameObject* o : objects)
    if (IsAlive(o)) merged_ += StaticBatching::Combine(o);
}

}  // namespace ns
