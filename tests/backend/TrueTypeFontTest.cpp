/*
 * Checks a font loaded from disk at three levels: the metrics and atlas coordinates of its glyphs,
 * the texels of the atlas itself, and letters drawn through the renderer. The metric and atlas
 * tests share one font for the whole suite, so glyphs baked by one test are still in the atlas for
 * the next. The drawing test uses a different fixture and loads a font of its own.
 */
#include <gmock/gmock.h>

#include "GlFixture.h"
#include "backend/desktop/TrueTypeFont.h"

namespace ns::test {
namespace {

class TrueTypeFontTest : public ::testing::Test {
 protected:
  // The suite owns the font through a bare pointer, taken out of its smart pointer here and
  // deleted after the last test. If loading fails it stays null, and SetUp then stops each test
  // before its body runs.
  static void SetUpTestSuite() { font = TrueTypeFont::LoadDefault().release(); }
  static void TearDownTestSuite() {
    delete font;
    font = nullptr;
  }
  void SetUp() override { ASSERT_NE(font, nullptr) << "DejaVu Sans not found"; }
  static TrueTypeFont* font;
};
TrueTypeFont* TrueTypeFontTest::font = nullptr;

TEST_F(TrueTypeFontTest, ShipsItsOwnCopyAndCoversLatinCyrillicAndPunctuation) {
  EXPECT_THAT(font->sourcePath(), ::testing::HasSubstr("assets/fonts"));
  for (uint32_t c : {uint32_t('A'), uint32_t('z'), uint32_t('7'), uint32_t('!'), uint32_t(':'),
                     0x0416u /* Ж */, 0x0451u /* ё */, 0x2116u /* № */, 0x2014u /* — */}) {
    EXPECT_TRUE(font->HasGlyph(c, false)) << c;
    EXPECT_TRUE(font->HasGlyph(c, true)) << c;
    const Glyph g = font->GetGlyph(c, false, 40);
    EXPECT_GT(g.advance, 0) << c;
    EXPECT_LT(g.x0, g.x1) << c;
    EXPECT_LT(g.y0, g.y1) << c;
    EXPECT_LT(g.v0, g.v1) << "v runs up with y: " << c;
  }
}

TEST_F(TrueTypeFontTest, BoldIsItsOwnFaceAndSizesScaleLinearly) {
  const Glyph regular = font->GetGlyph('W', false, 40), bold = font->GetGlyph('W', true, 40);
  EXPECT_GT(bold.advance, regular.advance);
  EXPECT_NE(bold.u0, regular.u0);
  const Glyph big = font->GetGlyph('W', false, 80);
  EXPECT_FLOAT_EQ(big.advance, regular.advance * 2);
  EXPECT_FLOAT_EQ(big.y1, regular.y1 * 2);
  // The same u at both sizes shows that one baked picture serves them both, with only the quad
  // scaled. The bold face above has a different u because it is baked separately.
  EXPECT_EQ(big.u0, regular.u0);
  EXPECT_FLOAT_EQ(font->LineHeight(80), font->LineHeight(40) * 2);
  EXPECT_GT(font->LineHeight(40), font->Ascent(40));
}

TEST_F(TrueTypeFontTest, MissingGlyphsShowAsQuestionMarksAndSpacesOnlyAdvance) {
  const Glyph q = font->GetGlyph('?', false, 30);
  // This is a private-use code point, which the test counts on the font not having.
  const Glyph missing = font->GetGlyph(0x10FFFD, false, 30);
  EXPECT_EQ(missing.u0, q.u0);
  EXPECT_EQ(missing.advance, q.advance);
  const Glyph space = font->GetGlyph(' ', false, 30);
  EXPECT_GT(space.advance, 0);
  EXPECT_EQ(space.x0, space.x1);
}

// The atlas is as tall as the glyphs baked up front need, plus room for the signs the game's
// texts ask for later; those land inside it without moving what was baked before.
TEST_F(TrueTypeFontTest, TheAtlasKeepsRoomForGlyphsAskedForLater) {
  const TexturePtr atlas = font->atlas();
  ASSERT_NE(atlas, nullptr);
  EXPECT_LT(atlas->height, atlas->width);
  EXPECT_EQ(atlas->alpha.size(), size_t(atlas->width) * size_t(atlas->height));
  EXPECT_TRUE(atlas->rgba.empty()) << "one byte a texel on the CPU";
  const Glyph a = font->GetGlyph('A', false, 40), q = font->GetGlyph('?', false, 40);
  int baked = 0;
  // Eight signs in two faces make 16 requests; without the circled A in either face 14 are left,
  // the least that must be baked. The font is shared, so a sign that another test had already
  // asked for might leave the version unchanged and fail the check below.
  for (bool bold : {false, true})
    for (uint32_t c : {0x2192u, 0x2190u, 0x2191u, 0x2193u, 0xD7u, 0xB7u, 0xB2u, 0x24B6u}) {
      SCOPED_TRACE(c);
      if (!font->HasGlyph(c, bold)) continue;  // the faces lack the circled A
      ++baked;
      const uint64_t before = atlas->version;
      const Glyph g = font->GetGlyph(c, bold, 40);
      EXPECT_NE(g.u0, q.u0) << "not the stand-in: the atlas had room";
      EXPECT_GE(g.v0, 0.f);
      EXPECT_LE(g.v1, 1.f);
      EXPECT_GT(atlas->version, before);
      // Some of its rect is inked.
      const int x0 = int(g.u0 * float(atlas->width)), x1 = int(g.u1 * float(atlas->width));
      // v runs up while the atlas rows run down, so the top edge v1 gives the first row. In an
      // atlas 400 high, v from 0.5 to 0.75 covers rows 100 to 200.
      const int y0 = int((1 - g.v1) * float(atlas->height)),
                y1 = int((1 - g.v0) * float(atlas->height));
      int inked = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) inked += atlas->alpha[size_t(y * atlas->width + x)] > 128;
      EXPECT_GT(inked, 10);
    }
  EXPECT_GE(baked, 14);
  // Asking again for a glyph baked before the loop shows that the additions did not move it; quads
  // already built with its coordinates would otherwise show the wrong texels.
  const Glyph after = font->GetGlyph('A', false, 40);
  EXPECT_EQ(after.v0, a.v0);
  EXPECT_EQ(after.u0, a.u0);
}

TEST_F(TrueTypeFontTest, BrokenFontDataIsRefused) {
  TrueTypeFont f;
  EXPECT_FALSE(f.Load(std::vector<uint8_t>(64, 7), {}));
  EXPECT_FALSE(f.Load({}, {}));
  // Unusable, but safe to ask.
  EXPECT_EQ(f.GetGlyph('A', false, 20).advance, 0);
  EXPECT_GT(f.LineHeight(20), 0);
}

using FontDrawTest = GlFixture;

TEST_F(FontDrawTest, GlyphQuadsFromTheAtlasDrawSharpLetters) {
  auto font = TrueTypeFont::LoadDefault();
  ASSERT_NE(font, nullptr);
  // An "I" is a solid bar: its middle is covered, the space beside it is not.
  const Glyph g = font->GetGlyph('I', true, 60);
  const Vector2 pen(40, 20);
  UIDrawList ui;
  // The quad keeps a bare pointer to the atlas, so the font has to outlive the Draw call.
  ui.quads.push_back({pen + Vector2(g.x0, g.y0),
                      pen + Vector2(g.x1, g.y1),
                      {g.u0, g.v0},
                      {g.u1, g.v1},
                      Color(1, 1, 1, 1),
                      font->atlas().get(),
                      true});
  FrameList f = Frame();
  Draw(f, &ui);
  // Pen positions count up from the bottom of the screen and At counts rows from the top, hence
  // the flip: y = 0 becomes row kH - 1.
  const int cx = int(pen.x + (g.x0 + g.x1) / 2), cy = kH - 1 - int(pen.y + (g.y0 + g.y1) / 2);
  EXPECT_GT(At(cx, cy).r, 240);
  EXPECT_LT(At(int(pen.x + g.x1 + 6), cy).r, 10);
}

}  // namespace
}  // namespace ns::test
