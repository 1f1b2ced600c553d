#include <gtest/gtest.h>

#include "GlFixture.h"
#include "engine/render/RenderWarmup.h"

namespace ns::test {
namespace {

using GlWarmupTest = GlFixture;

// Top half red, bottom half blue, with mip levels, as the level's textures are.
TexturePtr TwoColours() {
  auto t = std::make_shared<Texture>();
  t->width = t->height = 8;
  t->rgba.resize(8 * 8 * 4);
  for (int i = 0; i < 64; ++i) {
    const bool top = i < 32;
    t->rgba[size_t(i) * 4 + 0] = top ? 255 : 0;
    t->rgba[size_t(i) * 4 + 2] = top ? 0 : 255;
    t->rgba[size_t(i) * 4 + 3] = 255;
  }
  return t;
}

TEST_F(GlWarmupTest, WhatWasMadeAheadDrawsAsWhatIsMadeOnFirstUse) {
  FrameList f = Frame();
  f.vhs = true;
  auto place = Place({0, 0, 2});
  // Made ahead at the low quality, drawn at the high one, as after a change in the settings.
  auto aheadMesh = Quad();
  auto ahead = Mat("Unlit", Color(1, 1, 1, 1));
  ahead->mainTexture = TwoColours();
  RenderWarmup::Add(aheadMesh);
  RenderWarmup::Add(ahead);
  RenderWarmup::RequestLevelPasses();
  f.qualityLevel = 0;
  renderer.Warm(f, nullptr, kW, kH, 1e6);
  EXPECT_TRUE(RenderWarmup::queue().empty());

  f.qualityLevel = 1;
  f.opaque.push_back({aheadMesh.get(), ahead.get(), place, false});
  f.opaque.back().meshOwner = aheadMesh;
  const std::vector<uint8_t> warmed = Draw(f);

  auto lateMesh = Quad();
  auto late = Mat("Unlit", Color(1, 1, 1, 1));
  late->mainTexture = TwoColours();
  f.opaque[0] = {lateMesh.get(), late.get(), place, false};
  f.opaque.back().meshOwner = lateMesh;
  const std::vector<uint8_t> fresh = Draw(f);
  EXPECT_EQ(warmed, fresh);
  EXPECT_GT(At(kW / 2, kH / 2 - 10).r, At(kW / 2, kH / 2 - 10).b);
  EXPECT_GT(At(kW / 2, kH / 2 + 10).b, At(kW / 2, kH / 2 + 10).r);
}

// Once a level draws, the menu's tape variants are freed; going back to the menu builds them
// again and draws the same picture, its glitch included.
TEST_F(GlWarmupTest, TapeVariantsFreedForALevelComeBackTheSame) {
  auto quad = Quad();
  auto grey = Mat("Unlit", Color(0.5f, 0.5f, 0.5f, 1));
  auto brightness = Mat("Brightness", Color(1, 1, 1, 1));
  brightness->SetFloat("_Brightness", 0.5f);
  FrameList menu = Frame();
  menu.vhs = true;
  menu.time = 2.5;
  menu.opaque.push_back({quad.get(), grey.get(), Place({0, 0, 3}, 1.5f), false});
  FrameList glitch = menu;
  glitch.vhsLook.distortionAmount = 0.6f;
  const std::vector<uint8_t> plain = Draw(menu), glitched = Draw(glitch);
  ASSERT_NE(plain, glitched);

  RenderWarmup::RequestLevelPasses();
  renderer.Warm(menu, nullptr, kW, kH, 1e6);
  FrameList level = menu;
  level.passes.push_back({brightness.get(), 0});
  const std::vector<uint8_t> dimmed = Draw(level);
  EXPECT_NE(dimmed, plain);
  Draw(level);  // a second level frame: nothing of the menu's is left to free

  EXPECT_EQ(Draw(menu), plain);
  EXPECT_EQ(Draw(glitch), glitched);
  EXPECT_EQ(Draw(level), dimmed);
}

}  // namespace
}  // namespace ns::test
