#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/UITestSupport.h"
#include "game/effects/GlitchTextEffect.h"

namespace ns {
namespace {

class GlitchTextTest : public test::UITest {
 protected:
  GlitchTextEffect* Label(const std::string& text) {
    Screen::width = 1280;  // the canvas scales the offsets: 2 units are 4/3 pixels here
    Screen::height = 720;
    RectTransform* rt = Widget("Label", {0, 0}, {800, 100});
    label = Add<Text>(rt);
    label->SetText(text);
    auto* g = Add<GlitchTextEffect>(rt);
    g->glitchIntervalMin = g->glitchIntervalMax = 0.2f;  // one glitch every 0.2 s
    return g;
  }
  // The largest distance of a letter from where it rests, per axis.
  Vector2 Offset(const std::vector<GlyphQuad>& rest) {
    const std::vector<GlyphQuad>& now = label->glyphs();
    EXPECT_EQ(now.size(), rest.size());
    Vector2 m(0);
    for (size_t i = 0; i < std::min(now.size(), rest.size()); ++i) {
      m = glm::max(m, glm::abs(now[i].min - rest[i].min));
      EXPECT_EQ(now[i].max - now[i].min, rest[i].max - rest[i].min);  // moved, not stretched
    }
    return m;
  }
  Text* label = nullptr;
};

TEST_F(GlitchTextTest, VisibleLettersJumpByAtMostTheMagnitudeAndComeBackAfterTheDuration) {
  GlitchTextEffect* g = Label("A B  C");
  RunFrames(1);
  const std::vector<GlyphQuad> rest = label->glyphs();
  ASSERT_EQ(rest.size(), 3u);  // spaces have no quads, so they can never move
  const float limit = 2 * 720.f / 1080.f + 1e-4f;
  int glitches = 0;
  float displacedFor = 0, longest = 0;
  for (int i = 0; i < 200; ++i) {
    RunFrames(1, 0.01f);
    const Vector2 off = Offset(rest);
    EXPECT_LE(off.x, limit);
    EXPECT_LE(off.y, limit);
    if (off.x > 0 || off.y > 0) {
      if (displacedFor == 0) ++glitches;
      displacedFor += 0.01f;
      longest = std::max(longest, displacedFor);
    } else {
      displacedFor = 0;
    }
  }
  EXPECT_GE(glitches, 8);  // about ten in two seconds
  EXPECT_LE(longest, g->glitchDuration + 0.015f);
}

TEST_F(GlitchTextTest, TextChangedDuringAGlitchKeepsItsNewLayout) {
  Label("RECORDING");
  RunFrames(1);
  // Run into a glitch, then change the text while the letters are out of place.
  std::vector<GlyphQuad> rest = label->glyphs();
  ASSERT_TRUE(RunUntil([&] { return Offset(rest) != Vector2(0); }, 1, 0.01f));
  label->SetText("NO SIGNAL HERE");
  RunSeconds(0.06f, 0.01f);
  const std::vector<GlyphQuad> after = label->glyphs();
  label->Rebuild();
  const std::vector<GlyphQuad>& fresh = label->glyphs();
  ASSERT_EQ(after.size(), fresh.size());
  for (size_t i = 0; i < fresh.size(); ++i) {
    EXPECT_EQ(after[i].min, fresh[i].min) << i;
    EXPECT_EQ(after[i].codepoint, fresh[i].codepoint) << i;
  }
}

}  // namespace
}  // namespace ns
