#pragma once
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace ns {

// One frame for a backend to draw: the renderer's frame list with the interface's draw list
// hung on it (out.ui). The render module knows nothing of the interface; the two meet here.
struct FrameBuilder {
  static void Build(FrameList& out);
  // The interface's draw list of the last Build.
  static const UIDrawList& uiList();
};

}  // namespace ns
