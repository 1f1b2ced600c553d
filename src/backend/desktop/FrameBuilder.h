#pragma once
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace ns {

// One frame for a backend to draw: the renderer's frame list with the interface's draw list
// hung on it (out.ui). The render module knows nothing of the interface; the two meet here.
class RenderBench;

struct FrameBuilder {
  static void Build(FrameList& out);
  // As Build, from the render benchmark's camera walk while `bench` runs one.
  static void Build(FrameList& out, const RenderBench* bench);
  // The interface's draw list of the last Build.
  static const UIDrawList& uiList();
};

}  // namespace ns
