/*
 * Keeps the process-wide default font and provides FixedFont, whose visible glyphs are equal boxes
 * sized from the font size alone.
 */
#include "engine/ui/UI.h"

namespace ns {

namespace {
std::unique_ptr<Font>& Slot() {
  static std::unique_ptr<Font> f;
  return f;
}

bool Invisible(uint32_t cp) {
  return cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0) || (cp >= 0x2000 && cp <= 0x200F) ||
         cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 ||
         cp == 0xFEFF;
}
}  // namespace

Font& Font::Default() {
  auto& f = Slot();
  if (!f) f = std::make_unique<FixedFont>();
  return *f;
}

// Replacing the font destroys the old one, so references from Default() end here.
void Font::SetDefault(std::unique_ptr<Font> f) {
  Slot() = f ? std::move(f) : std::make_unique<FixedFont>();
}

Glyph FixedFont::GetGlyph(uint32_t cp, bool, float size) {
  Glyph g;
  // Zero-width marks take no room; tabs take four spaces.
  if (cp == 0x200B || cp == 0xFEFF || cp == 0x200C || cp == 0x200D) return g;
  // At size 20 a letter or space advances 10 and a tab 40.
  g.advance = (cp == '\t' ? 2.f : 0.5f) * size;
  if (Invisible(cp)) return g;
  g.x0 = 0;
  g.x1 = 0.5f * size;
  g.y0 = -0.2f * size;
  g.y1 = 0.8f * size;
  g.u0 = 0;
  g.v0 = 0;
  g.u1 = 1;
  g.v1 = 1;
  return g;
}

}  // namespace ns
