#pragma once

namespace ns {

// The language of every bilingual line: Russian while IsRus is set, English otherwise. The
// platform facade chooses it at launch and when the host page forces one; labels, subtitles and
// menus read it when they put text on screen. It lives here, below every reader, so that a
// label needs no facade to know what to say.
struct Language {
  static inline bool IsRus = false;
};

}  // namespace ns
