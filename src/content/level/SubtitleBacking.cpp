/*
 * Each LateUpdate reads the text's current state, switches the band on or off to match, and while
 * it is on refits its height, leaving the width alone.
 */
#include "content/level/SubtitleBacking.h"

namespace ns::content {

void SubtitleBacking::LateUpdate() {
  if (!txt || !backing) return;
  const bool shown = !txt->text().empty() && txt->enabled() && txt->color.a > 0.01f &&
                     txt->gameObject()->activeInHierarchy();
  backing->SetEnabled(shown);
  if (!shown) return;
  if (RectTransform* rt = backing->rect()) {
    const int lines = std::max(1, txt->lineCount());
    // Two lines at font size 40 with padding 14 give 2 * 40 * 1.25 + 28 = 128.
    rt->sizeDelta.y = float(lines) * txt->fontSize * 1.25f + padding * 2;
  }
}

}  // namespace ns::content
