#include "backend/desktop/FrameBuilder.h"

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

}  // namespace ns
