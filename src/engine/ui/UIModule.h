#pragma once
#include <vector>

#include "engine/core/ComponentRegistry.h"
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

// While one is alive, rect layouts are computed once per RectTransform and reused: a walk over
// the whole interface then costs one layout per object instead of one per ancestor. Only for
// passes that do not move widgets while they run (drawing, raycasts).
class LayoutPass {
 public:
  LayoutPass();
  ~LayoutPass();
  LayoutPass(const LayoutPass&) = delete;
  LayoutPass& operator=(const LayoutPass&) = delete;
  static bool active();
};
// The object's RectTransform, remembered for the current pass.
RectTransform* RectOf(const GameObject* go);

}  // namespace ns::ui
