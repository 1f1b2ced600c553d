#include <gmock/gmock.h>

#include <array>
#include <new>

#include "GlFixture.h"

namespace ns::test {
namespace {

using GlRendererMemoryTest = GlFixture;

// The window has no depth buffer: with every effect off at full size the scene still has to be
// depth-tested, through the renderer's own target, at either quality level.
TEST_F(GlRendererMemoryTest, ATargetWithoutDepthStillGetsADepthTestedScene) {
  GLuint color = 0, fbo = 0;
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kW, kH);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

  auto quad = Quad();
  auto red = Mat("Unlit", Color(1, 0, 0, 1));
  auto blue = Mat("Unlit", Color(0, 0, 1, 1));
  FrameList f = Frame();
  f.clearColor = Color(0, 1, 0, 1);
  f.opaque.push_back({quad.get(), red.get(), Place({0, 0, 2}), false});
  f.opaque.push_back({quad.get(), blue.get(), Place({0, 0, 4}, 3), false});  // farther, last
  for (int quality : {1, 0}) {
    SCOPED_TRACE(quality);
    f.qualityLevel = quality;
    renderer.Render(f, nullptr, fbo, kW, kH);
    gl.pixels = GlRenderer::ReadPixels(fbo, kW, kH);
    EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(255, 0, 0, 255), 1));
    EXPECT_THAT(At(kW / 2 + 25, kH / 2), Near(glm::ivec4(0, 0, 255, 255), 1));
    EXPECT_THAT(At(1, 1), Near(glm::ivec4(0, 255, 0, 255), 1));
    EXPECT_EQ(renderer.stats().imagePasses, 0);
  }
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &color);
}

// A texture uploaded again with other texels (a canvas painted over, white with an alpha one
// time and coloured the next, or held as alpha alone like the font atlas) must show exactly what
// it holds each time.
TEST_F(GlRendererMemoryTest, ATexturePaintedOverShowsItsNewTexels) {
  auto quad = Quad();
  auto tex = std::make_shared<Texture>();
  tex->width = tex->height = 2;
  tex->mipmaps = false;
  tex->filterNearest = true;
  auto m = Mat("Unlit", Color(1, 1, 1, 1));
  m->mainTexture = tex;
  m->transparent = true;
  FrameList f = Frame();
  f.clearColor = Color(0, 0, 1, 1);
  f.transparent.push_back({quad.get(), m.get(), Place({0, 0, 1}, 4), false});

  struct Case {
    const char* what;
    std::array<uint8_t, 4> texel;
    glm::ivec4 seen;
    bool alphaOnly = false;  // only the alpha is held: it goes up as white with that alpha
  };
  const Case cases[] = {
      {"white, half covering", {255, 255, 255, 128}, {128, 128, 255, 255}},
      {"alpha only, half covering", {0, 0, 0, 128}, {128, 128, 255, 255}, true},
      {"white, opaque", {255, 255, 255, 255}, {255, 255, 255, 255}},
      {"red, opaque", {255, 0, 0, 255}, {255, 0, 0, 255}},
      {"white, clear", {255, 255, 255, 0}, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tex->rgba.clear();
    tex->alpha.clear();
    if (c.alphaOnly)
      tex->alpha.assign(4, c.texel[3]);
    else
      for (int i = 0; i < 4; ++i) tex->rgba.insert(tex->rgba.end(), c.texel.begin(), c.texel.end());
    ++tex->version;
    Draw(f);
    EXPECT_THAT(At(kW / 2, kH / 2), Near(c.seen, 2));
  }
}

// The game's renderer lets generated textures drop their CPU pixels once uploaded. What it
// frees must keep drawing from the GPU copy, through the scene or the interface, after the idle
// sweep and when painted over; what is not marked, or is only ever seen through the interface
// (whose owner the renderer cannot follow), keeps its pixels.
TEST_F(GlRendererMemoryTest, FreedPixelsLiveOnInTheGpuCopy) {
  renderer.FreePixelsAfterUpload(true);
  auto quad = Quad();
  auto solid = [](std::array<uint8_t, 4> texel, bool freeable) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 2;
    t->filterNearest = true;
    for (int i = 0; i < 4; ++i) t->rgba.insert(t->rgba.end(), texel.begin(), texel.end());
    t->freeAfterUpload = freeable;
    return t;
  };
  auto m = Mat("Unlit", Color(1, 1, 1, 1));
  FrameList f = Frame();
  f.opaque.push_back({quad.get(), m.get(), Place({0, 0, 1}, 4), false});
  UIDrawList ui;
  auto uiQuad = [&](const Texture* t) {
    ui.quads = {{{0, 0}, {float(kW), float(kH)}, {0, 0}, {1, 1}, Color(1, 1, 1, 1), t}};
  };
  const glm::ivec4 red(255, 0, 0, 255), green(0, 255, 0, 255);

  m->mainTexture = solid({255, 0, 0, 255}, true);
  Draw(f);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(red, 1));
  EXPECT_TRUE(m->mainTexture->rgba.empty());
  for (int i = 0; i < 3; ++i) {
    renderer.CollectGarbage();
    Draw(f);
  }
  EXPECT_THAT(At(kW / 2, kH / 2), Near(red, 1)) << "the only copy was swept";
  uiQuad(m->mainTexture.get());
  Draw(Frame(), &ui);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(red, 1)) << "through the interface";

  m->mainTexture->rgba.assign(16, 0);
  for (size_t i = 1; i < 16; i += 2) m->mainTexture->rgba[i] = 255;  // green, opaque
  ++m->mainTexture->version;
  Draw(f);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(green, 1)) << "painted over";
  EXPECT_TRUE(m->mainTexture->rgba.empty());

  // Another texture at the freed one's address, with no pixels of its own, is not drawn as the
  // old picture once the old one is gone.
  alignas(Texture) unsigned char place[sizeof(Texture)];
  auto inPlace = [&place] {
    return std::shared_ptr<Texture>(new (place) Texture(), [](Texture* t) { t->~Texture(); });
  };
  TexturePtr first = inPlace();
  first->width = first->height = 2;
  for (int i = 0; i < 4; ++i) first->rgba.insert(first->rgba.end(), {255, 0, 0, 255});
  first->freeAfterUpload = true;
  m->mainTexture = first;
  first.reset();
  Draw(f);
  EXPECT_TRUE(m->mainTexture->rgba.empty());
  m->mainTexture.reset();
  TexturePtr second = inPlace();
  second->width = second->height = 2;
  uiQuad(second.get());
  ui.quads[0].color = Color(0, 1, 0, 1);
  Draw(Frame(), &ui);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(green, 1)) << "the old picture, not plain colour";
  second.reset();

  const auto kept = solid({0, 0, 255, 255}, false), uiOnly = solid({0, 0, 255, 255}, true);
  m->mainTexture = kept;
  f.opaque.push_back({quad.get(), m.get(), Place({0, 0, 1}, 4), false});
  Draw(f);
  uiQuad(uiOnly.get());
  Draw(Frame(), &ui);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(0, 0, 255, 255), 1));
  EXPECT_EQ(kept->rgba.size(), 16u);
  EXPECT_EQ(uiOnly->rgba.size(), 16u);

  renderer.FreePixelsAfterUpload(false);
  m->mainTexture = solid({255, 0, 0, 255}, true);
  Draw(f);
  EXPECT_EQ(m->mainTexture->rgba.size(), 16u) << "a renderer that does not own the run";
}

// Unlit and Emissive materials share a program: side by side in one frame, each keeps its own
// colour and glow, in either order.
TEST_F(GlRendererMemoryTest, UnlitAndEmissiveSideBySideKeepTheirOwnLook) {
  auto quad = Quad();
  auto glow = Mat("Emissive", Color(0.5f, 0, 0, 1));
  glow->emission = Color(0, 0.5f, 0, 1);
  auto plain = Mat("Unlit", Color(0, 0, 1, 1));
  FrameList f = Frame();
  f.clearColor = Color(0, 0, 0, 1);
  for (const bool glowFirst : {true, false}) {
    SCOPED_TRACE(glowFirst);
    f.opaque.clear();
    const DrawItem left{quad.get(), glow.get(), Place({-0.6f, 0, 2}, 0.8f), false};
    const DrawItem right{quad.get(), plain.get(), Place({0.6f, 0, 2}, 0.8f), false};
    f.opaque.push_back(glowFirst ? left : right);
    f.opaque.push_back(glowFirst ? right : left);
    Draw(f);
    EXPECT_THAT(At(kW / 2 - kW / 5, kH / 2), Near(glm::ivec4(128, 128, 0, 255), 2));
    EXPECT_THAT(At(kW / 2 + kW / 5, kH / 2), Near(glm::ivec4(0, 0, 255, 255), 2));
  }
}

// The programs of a quality level left in the settings are freed after a while; going back to
// it builds them again and draws the same lit picture.
TEST_F(GlRendererMemoryTest, AQualityLevelChosenAgainAfterItsProgramsWentDrawsTheSame) {
  auto quad = Quad();
  auto wall = Mat("Standard", Color(0.8f, 0.8f, 0.8f, 1));
  FrameList f = Frame();
  f.ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
  f.lights.push_back({Light::Type::Point, {0, 0, 1}, {0, 0, 1}, Color(1, 0.5f, 0.2f, 1), 1, 4, 60});
  f.opaque.push_back({quad.get(), wall.get(), Place({0, 0, 2}, 1.5f), false});
  f.qualityLevel = 1;
  const std::vector<uint8_t> full = Draw(f);
  ASSERT_GT(At(kW / 2, kH / 2).r, At(kW / 2, kH / 2).b);
  f.qualityLevel = 0;
  for (int i = 0; i < 1300; ++i) Draw(f);  // past two clean-ups
  f.qualityLevel = 1;
  EXPECT_EQ(Draw(f), full);
}

// Opaque draws handed to the rasteriser in parts: the picture is the one drawn whole, with the
// depth test holding across the parts and the transparent draws blended over the lot.
TEST_F(GlRendererMemoryTest, ASceneHandedOverInPartsDrawsThePictureDrawnWhole) {
  auto quad = Quad();
  std::vector<MaterialPtr> mats;
  FrameList f = Frame();
  for (int i = 0; i < 9; ++i) {
    mats.push_back(Mat("Unlit", Color(0.1f * float(i + 1), 0.9f - 0.1f * float(i), 0.5f, 1)));
    // Nearer ones first in the draw order, each partly over the next.
    f.opaque.push_back(
        {quad.get(), mats.back().get(),
         Place({-0.8f + 0.2f * float(i), 0.1f * float(i % 3), 1.5f + 0.3f * float(i)}, 1.2f),
         false});
  }
  auto glass = Mat("Unlit", Color(0, 0, 1, 0.5f));
  glass->transparent = true;
  f.transparent.push_back({quad.get(), glass.get(), Place({0, 0, 1.2f}, 0.6f), false});
  renderer.SplitSceneForSoftware(1);
  const std::vector<uint8_t> whole = Draw(f);
  for (const int parts : {2, 3, 7, 40}) {
    renderer.SplitSceneForSoftware(parts);
    EXPECT_EQ(Draw(f), whole) << parts << " parts";
  }
  // The nearest quad covers the far ones where they overlap.
  EXPECT_THAT(At(kW / 2 - kW / 4, kH / 2), Near(glm::ivec4(26, 230, 128, 255), 2));
}

// A texture painted on demand is painted once, when first drawn; its pixels, freed after the
// upload, are painted again only for a new upload.
TEST_F(GlRendererMemoryTest, ATexturePaintedOnDemandIsPaintedWhenFirstDrawn) {
  renderer.FreePixelsAfterUpload(true);
  auto quad = Quad();
  auto m = Mat("Unlit", Color(1, 1, 1, 1));
  auto t = std::make_shared<Texture>();
  t->width = t->height = 2;
  t->filterNearest = true;
  t->freeAfterUpload = true;
  int painted = 0;
  std::array<uint8_t, 4> texel{255, 0, 0, 255};
  t->paint = [&](Texture& out) {
    ++painted;
    out.rgba.clear();
    for (int i = 0; i < 4; ++i) out.rgba.insert(out.rgba.end(), texel.begin(), texel.end());
  };
  m->mainTexture = t;
  FrameList f = Frame();
  f.opaque.push_back({quad.get(), m.get(), Place({0, 0, 1}, 4), false});
  Draw(f);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(255, 0, 0, 255), 1));
  EXPECT_TRUE(t->rgba.empty());
  Draw(f);
  EXPECT_EQ(painted, 1);
  texel = {0, 255, 0, 255};
  ++t->version;
  Draw(f);
  EXPECT_EQ(painted, 2);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(0, 255, 0, 255), 1));
  renderer.FreePixelsAfterUpload(false);
}

}  // namespace
}  // namespace ns::test
