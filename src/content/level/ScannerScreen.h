#pragma once
#include "engine/core/Object.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace ns::content {

// The scanner's display: an interface tree (images and labels laid out with rect transforms,
// kept off every canvas) painted into a small texture that the device's screen shows. It is
// painted again a few dozen times a second while the device is in view, so the sweep, the marks,
// the clock and the battery readout are live without the renderer knowing anything about it.
class ScannerScreen : public Component {
 public:
  RectTransform* root = nullptr;      // its size in layout units covers the whole texture
  TexturePtr texture;                 // painted in place; its version is bumped per paint
  GameObject* visibleWhen = nullptr;  // painted only while this object is shown
  float paintRate = 24;               // paints per second at most
  Color background{0, 0, 0, 1};

  void LateUpdate() override;

  // Paints the active part of the tree under root into tex (which keeps its size).
  static void Paint(const RectTransform& root, Texture& tex, Color background);

 private:
  float nextPaint_ = 0;
};

}  // namespace ns::content
