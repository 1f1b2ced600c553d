#include <gmock/gmock.h>

#include "GlFixture.h"
#include "backend/desktop/TrueTypeFont.h"

namespace ns::test {
namespace {

class TrueTypeFontTest : public ::testing::Test {
 protected:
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
  EXPECT_EQ(big.u0, regular.u0);
  EXPECT_FLOAT_EQ(font->LineHeight(80), font->LineHeight(40) * 2);
  EXPECT_GT(font->LineHeight(40), font->Ascent(40));
}

TEST_F(TrueTypeFontTest, MissingGlyphsShowAsQuestionMarksAndSpacesOnlyAdvance) {
  const Glyph q = font->GetGlyph('?', false, 30);
  const Glyph missing = font->GetGlyph(0x10FFFD, false, 30);
  EXPECT_EQ(missing.u0, q.u0);
  EXPECT_EQ(missing.advance, q.advance);
  const Glyph space = font->GetGlyph(' ', false, 30);
  EXPECT_GT(space.advance, 0);
  EXPECT_EQ(space.x0, space.x1);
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
  ui.quads.push_back({pen + Vector2(g.x0, g.y0),
                      pen + Vector2(g.x1, g.y1),
                      {g.u0, g.v0},
                      {g.u1, g.v1},
                      Color(1, 1, 1, 1),
                      font->atlas().get(),
                      true});
  FrameList f = Frame();
  Draw(f, &ui);
  const int cx = int(pen.x + (g.x0 + g.x1) / 2), cy = kH - 1 - int(pen.y + (g.y0 + g.y1) / 2);
  EXPECT_GT(At(cx, cy).r, 240);
  EXPECT_LT(At(int(pen.x + g.x1 + 6), cy).r, 10);
}

}  // namespace
}  // namespace ns::test
