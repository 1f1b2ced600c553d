/*
 * Fits the subtitle label and its backing to the live settings and window shape each frame, so
 * changes to either show without a notification.
 */
#include "game/core/SubtitleStyle.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/core/GameSettings.h"

namespace ns {

void SubtitleStyle::LateUpdate() {
  if (!txt) return;
  const GameSettings& s = GameSettings::current();
  if (txt->enabled() != s.subtitles) txt->SetEnabled(s.subtitles);
  txt->fontSize = s.subtitleSize;
  const float screenWidth =
      Screen::height > 0 ? float(Screen::width) * Canvas::kReferenceHeight / float(Screen::height)
                         : maxWidth;
  // With a reference height of 1080, a 1080x1920 window is 607.5 units wide; the default margins
  // leave 499.5 for text.
  const float room = std::max(200.f, screenWidth - 2 * (screenMargin + backingPadding));
  if (RectTransform* rt = txt->rect()) {
    rt->sizeDelta.x = std::min(maxWidth, room);
    // Room for three lines of the chosen size.
    rt->sizeDelta.y = s.subtitleSize * 1.25f * 3;
  }
  if (backing)
    if (RectTransform* rt = backing->rect())
      rt->sizeDelta.x = std::min(maxWidth, room) + 2 * backingPadding;
}

}  // namespace ns
