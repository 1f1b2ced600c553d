/*
 * Fills a frame list from the renderer, then builds the interface into one shared list that
 * `out.ui` points at, so each Build rewrites the interface that earlier frame lists still point
 * to.
 */
#include "backend/desktop/FrameBuilder.h"

#include "backend/desktop/RenderBench.h"

namespace ns {

namespace {
UIDrawList& UiList() {
  static UIDrawList l;
  return l;
}
}  // namespace

const UIDrawList& FrameBuilder::uiList() { return UiList(); }

void FrameBuilder::Build(FrameList& out) {
  Renderer::BuildFrame(out);
  UIRenderer::Build(UiList());
  out.ui = &UiList();
}

void FrameBuilder::Build(FrameList& out, const RenderBench* bench) {
  Vector3 pos;
  Quaternion rot;
  if (bench && bench->CameraPose(pos, rot)) {
    ScopedCameraPose pose(Camera::main(), pos, rot);
    Build(out);
  } else {
    Build(out);
  }
}

}  // namespace ns
