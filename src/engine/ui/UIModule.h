#pragma once
#include <vector>

#include "engine/render/ComponentRegistry.h"
#include "engine/ui/UI.h"

namespace ns::ui {

ComponentRegistry<Canvas>& Canvases();
// Enabled canvases that are not inside another canvas, bottom first.
std::vector<Canvas*> RootCanvases();
// The object still exists, is not being destroyed and is active in the hierarchy. Checked
// against the world's live set first, so a pointer kept across frames is never followed once
// freed.
bool Usable(GameObject* go);
// The object still exists and is not being destroyed (it may be hidden).
bool Exists(GameObject* go);
void EnsureModule();

}  // namespace ns::ui
