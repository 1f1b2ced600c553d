#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ns {
class VHSOverlay;
}

namespace ns::content {

// The recording marks over a scene's picture: the red dot that the scene's VHS overlay blinks,
// with "REC" beside it, on a canvas of their own (above the interface, under the screen fade,
// so that they stay while the interface is hidden). `dotPos` places the dot from `anchor` in
// reference pixels; the word follows to its right.
VHSOverlay* BuildTapeOverlay(int sortingOrder, Vector2 anchor = {0, 1},
                             Vector2 dotPos = {96, -104});

}  // namespace ns::content
