#pragma once
#include "engine/ui/UI.h"

namespace ns {

// Puts the player's subtitle settings on the subtitle line: shown or not, its size in pixels of
// a 1080-line screen (the canvas scales it with the window's height), and never wider than the
// screen, so a narrow window or a phone held upright wraps the line instead of cutting it.
class SubtitleStyle : public Component {
 public:
  Text* txt = nullptr;
  Image* backing = nullptr;
  float maxWidth = 1440;      // reference pixels, text
  float backingPadding = 30;  // the band reaches this far beyond the text on each side
  float screenMargin = 24;    // kept free at each side of the screen

  void LateUpdate() override;
};

}  // namespace ns
