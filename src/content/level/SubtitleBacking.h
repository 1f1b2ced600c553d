#pragma once
#include "engine/ui/UI.h"

namespace ns::content {

// Keeps the dark band behind the subtitle line as tall as the text and hides it while no line
// is shown, so the subtitle stays readable on the bright wallpaper.
class SubtitleBacking : public Component {
 public:
  Text* txt = nullptr;
  Image* backing = nullptr;
  float padding = 14;

  void LateUpdate() override;
};

}  // namespace ns::content
