/*
 * Lays out labels and inspects the resulting glyph quads and line counts. No frames are run:
 * reading glyphs() or lineCount() after a change of text, alignment, wrapping or screen size
 * already gives the new layout. Glyphs can also be edited in place, and such edits last through
 * reading and drawing until Rebuild. Positions are in screen pixels with y growing upwards.
 */
#include "engine/ui/UITestSupport.h"

namespace ns::test {
namespace {

class TextTest : public UITest {
 protected:
  Text* Label(const std::string& s, Vector2 size = {1000, 200}, float fontSize = 20) {
    auto* t = Add<Text>(Widget("label", {0, 0}, size));
    t->fontSize = fontSize;
    t->SetText(s);
    return t;
  }
  // Gives one character per glyph, with '?' for anything beyond ASCII. Spaces produce no glyph, so
  // they are missing from the result.
  static std::string Visible(Text* t) {
    std::string out;
    for (auto& g : t->glyphs()) out += g.codepoint < 128 ? char(g.codepoint) : '?';
    return out;
  }
};

// One piece of markup and its expected layout. The shown text has no spaces because spaces make no
// glyphs.
struct MarkupCase {
  const char* text;
  const char* shown;  // visible characters, in order
  int lines;
  const char* bold;  // the visible characters that are bold
};

class TextMarkup : public TextTest, public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(TextMarkup, TagsBreakBoldOrVanish) {
  const MarkupCase c = GetParam();
  Text* t = Label(c.text);
  EXPECT_EQ(Visible(t), c.shown);
  EXPECT_EQ(t->lineCount(), c.lines);
  std::string bold;
  for (auto& g : t->glyphs())
    if (g.bold) bold += char(g.codepoint);
  EXPECT_EQ(bold, c.bold);
}

// The cases fix the odd corners: an empty line between two breaks still counts, a stray closing
// tag vanishes, bold without a closing tag has no effect, and a '<' that starts no tag is shown as
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMarkup,
    ::testing::Values(MarkupCase{"Low FPS detected:<br>FXAA off", "LowFPSdetected:FXAAoff", 2, ""},
                      MarkupCase{"a<br><br>b", "ab", 3, ""}, MarkupCase{"a</b>b", "ab", 1, ""},
                      MarkupCase{"<b>x</b>y", "xy", 1, "x"}, MarkupCase{"<b>open", "open", 1, ""},
                      MarkupCase{"<i>q</i><color=#ff0000>r</color>", "qr", 1, ""},
                      MarkupCase{"a < b <3", "a<b<3", 1, ""},
                      MarkupCase{"one\ntwo", "onetwo", 2, ""}));

TEST_F(TextTest, BreakMovesTheSecondLineDownByALineHeight) {
  Text* t = Label("ab<br>cd");
  const auto& g = t->glyphs();
  ASSERT_EQ(g.size(), 4u);
  EXPECT_FLOAT_EQ(g[0].min.y - g[2].min.y, Font::Default().LineHeight(20));
  EXPECT_FLOAT_EQ(g[2].min.x, g[0].min.x) << "centred lines of equal width start together";
}

TEST_F(TextTest, WordsWrapInsideTheRectAndLongWordsBreak) {
  // Fixed metrics: 20 px text advances 10 px, so ten characters fit in 100 px.
  Text* t = Label("aaaa bbbb cccc", {100, 200});
  t->alignment = TextAnchor::UpperLeft;
  // "aaaa bbbb" is nine characters, 90 px; adding " cccc" would need 140 px, so the third word
  // wraps. Without the spaces its first letter is glyph 8.
  EXPECT_EQ(t->lineCount(), 2);
  const Vector4 r = t->rect()->ScreenRect();
  for (auto& g : t->glyphs()) EXPECT_LE(g.max.x, r.x + r.z + 1e-3f);
  EXPECT_FLOAT_EQ(t->glyphs()[8].min.x, r.x) << "the third word starts the second line";
  t->SetText("abcdefghijklmnopqrstuvwxy");
  // 25 letters without a space are split after every tenth: 10 + 10 + 5.
  EXPECT_EQ(t->lineCount(), 3);
  t->wrap = false;
  EXPECT_EQ(t->lineCount(), 1);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRect) {
  Text* t = Label("abc", {300, 100});
  const Vector4 r = t->rect()->ScreenRect();
  t->alignment = TextAnchor::UpperLeft;
  EXPECT_FLOAT_EQ(t->glyphs().front().min.x, r.x);
  EXPECT_LE(t->glyphs().front().max.y, r.y + r.w);
  t->alignment = TextAnchor::LowerRight;
  EXPECT_FLOAT_EQ(t->glyphs().back().max.x, r.x + r.z);
  EXPECT_GE(t->glyphs().back().min.y, r.y);
}

TEST_F(TextTest, CyrillicDecodesToOneGlyphPerLetter) {
  Text* t = Label("Что это за уровень..?");
  std::vector<uint32_t> cps;
  for (auto& g : t->glyphs()) cps.push_back(g.codepoint);
  // 3 + 3 + 2 + 7 letters and three punctuation marks make 18; counting bytes would give far more.
  ASSERT_EQ(cps.size(), 18u);
  EXPECT_EQ(cps[0], 0x427u);  // Ч
  EXPECT_EQ(cps[1], 0x442u);  // т
  EXPECT_EQ(cps.back(), uint32_t('?'));
  t->SetText("\xD0");  // a cut-off sequence shows a replacement, never garbage
  ASSERT_EQ(t->glyphs().size(), 1u);
  EXPECT_EQ(t->glyphs()[0].codepoint, 0xFFFDu);
}

TEST_F(TextTest, DisplacedGlyphsStayUntilARebuildRestoresThem) {
  Text* t = Label("glitch");
  // A copy, not a reference, since the loop below changes the label's own glyphs.
  const std::vector<GlyphQuad> rest = t->glyphs();
  for (auto& g : t->glyphs()) {
    g.min += Vector2(2, -2);
    g.max += Vector2(2, -2);
  }
  EXPECT_FLOAT_EQ(t->glyphs()[0].min.x, rest[0].min.x + 2) << "reading does not undo the effect";
  UIDrawList list;
  UIRenderer::Build(list);
  ASSERT_EQ(list.quads.size(), rest.size());
  EXPECT_FLOAT_EQ(list.quads[0].min.x, rest[0].min.x + 2) << "the displaced quads are drawn";
  t->Rebuild();
  for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(t->glyphs()[i].min, rest[i].min);
}

TEST_F(TextTest, CanvasScaleSizesTheText) {
  Text* t = Label("a");
  const float at1080 = t->glyphs()[0].max.y - t->glyphs()[0].min.y;
  Screen::width = 960;
  Screen::height = 540;
  // Half the screen height halves the canvas scale, and the label picks that up without a Rebuild.
  const float at540 = t->glyphs()[0].max.y - t->glyphs()[0].min.y;
  EXPECT_FLOAT_EQ(at540, at1080 / 2);
}

}  // namespace
}  // namespace ns::test
