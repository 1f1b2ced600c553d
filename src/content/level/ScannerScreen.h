#pragma once
#include <memory>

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

  ScannerScreen();
  ~ScannerScreen() override;
  void LateUpdate() override;
  // Paints root into texture now, from what the paints before left; false when it was already
  // the picture.
  bool Repaint();

  // Paints the active part of the tree under root into tex (which keeps its size). With a
  // cache of the paints before, it paints only from the first thing that changed, and not at
  // all when nothing did; the picture is the same. False when nothing was painted.
  struct PaintCache;
  static bool Paint(const RectTransform& root, Texture& tex, Color background,
                    PaintCache* cache = nullptr);

 private:
  float nextPaint_ = 0;
  std::unique_ptr<PaintCache> cache_;
};

}  // namespace ns::content
