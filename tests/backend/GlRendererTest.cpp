/*
 * Draws small hand-made scenes with the renderer and checks the picture by reading single pixels
 * back or by comparing whole images byte for byte. A test fills a FrameList, calls Draw, then
 * looks at At and at renderer.stats(), both of which must be read before the next Draw because
 * they tell of the latest picture. Draw items, passes and interface quads refer to meshes,
 * materials and textures by raw pointer, so the shared pointers are kept in locals that outlive
 * the drawing. At counts rows from the top, while interface quads are placed from the bottom left.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "GlFixture.h"

namespace ns::test {
namespace {

using GlRendererTest = GlFixture;

TEST_F(GlRendererTest, UnlitQuadLandsInTheMiddleOnTheClearColour) {
  auto quad = Quad();
  auto red = Mat("Unlit", Color(1, 0, 0, 1));
  FrameList f = Frame();
  f.clearColor = Color(0, 0, 1, 1);
  f.opaque.push_back({quad.get(), red.get(), Place({0, 0, 3}), false});
  Draw(f);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(255, 0, 0, 255), 1));
  EXPECT_THAT(At(2, 2), Near(glm::ivec4(0, 0, 255, 255), 1));
  // +X is right and +Y is up on screen.
  f.opaque[0].model = Place({1.2f, 0.8f, 3}, 0.3f);
  Draw(f);
  EXPECT_EQ(At(kW / 2, kH / 2).r, 0);
  // Projects the quad's centre by hand: at depth 3 half the picture height covers 3 * tan 30 =
  // 1.732 units, so one unit is about 26 pixels. 1.2 to the right gives 80 + 31 = 111 and 0.8 up
  // gives 45 - 20 = 25, rows being counted downwards.
  const int x = kW / 2 + int(1.2f / (3 * std::tan(glm::radians(30.f))) * kH / 2);
  const int y = kH / 2 - int(0.8f / (3 * std::tan(glm::radians(30.f))) * kH / 2);
  EXPECT_THAT(At(x, y), Near(glm::ivec4(255, 0, 0, 255), 1));
}

// The view stays the same and only the projection changes its handedness. Used as it is, the
// right-handed matrix would put the quad at z = 3 behind the camera. The quad sits off centre in
// both x and y, so a conversion that mirrored the picture would fail the comparison too.
TEST_F(GlRendererTest, RightHandedProjectionIsConvertedToTheSamePicture) {
  auto quad = Quad();
  auto green = Mat("Unlit", Color(0, 1, 0, 1));
  FrameList f = Frame();
  f.opaque.push_back({quad.get(), green.get(), Place({0.5f, 0.3f, 3}, 0.5f), false});
  auto lh = Draw(f);
  f.projection = glm::perspectiveRH_NO(glm::radians(60.f), float(kW) / kH, 0.1f, 100.f);
  auto rh = Draw(f);
  EXPECT_EQ(lh, rh);
}

TEST_F(GlRendererTest, NearerOpaqueHidesFartherAndTransparentBlendsOver) {
  auto quad = Quad();
  auto red = Mat("Unlit", Color(1, 0, 0, 1));
  auto blue = Mat("Unlit", Color(0, 0, 1, 1));
  auto glass = Mat("Unlit", Color(1, 1, 1, 0.5f));
  glass->transparent = true;
  FrameList f = Frame();
  // Farther one submitted last: the depth test, not the order, decides.
  f.opaque.push_back({quad.get(), red.get(), Place({0, 0, 2}), false});
  f.opaque.push_back({quad.get(), blue.get(), Place({0, 0, 4}), false});
  f.transparent.push_back({quad.get(), glass.get(), Place({0, 0, 1.5f}), false});
  Draw(f);
  // Half of white over red: red stays 255, green and blue rise from 0 to 128. Blue showing through
  // instead of red would mean the farther quad had won.
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(255, 128, 128, 255), 2));
}

TEST_F(GlRendererTest, PointLightLightsWhatItReachesAndFogSwallowsDistance) {
  auto quad = Quad();
  auto wall = Mat("Standard", Color(1, 1, 1, 1));
  FrameList f = Frame();
  f.ambientLight = Color(0.1f, 0.1f, 0.1f, 1);
  f.opaque.push_back({quad.get(), wall.get(), Place({0, 0, 5}, 6), false});
  Draw(f);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(26, 26, 26, 255), 2));  // ambient only

  f.lights.push_back(
      {Light::Type::Point, {-1.5f, 0, 4}, {0, 0, 1}, Color(1, 0.5f, 0, 1), 1, 3, 60});
  for (int quality : {1, 0}) {
    f.qualityLevel = quality;
    Draw(f);
    // One unit at depth 5 is about 15.6 pixels, so column 40 is the wall at x = -2.57. That is
    // about 1.5 from the light, counting the 1 unit it stands before the wall, and well within its
    // range of 3.
    const auto lit = At(kW / 4, kH / 2), dark = At(kW - 3, kH / 2);
    EXPECT_GT(lit.r, 90) << "quality " << quality;
    EXPECT_GT(lit.r, lit.g) << "the light's colour shows";
    EXPECT_LT(dark.r, lit.r);
  }

  f.fog = true;
  f.fogColor = Color(0, 1, 0, 1);
  // With density 1 the wall, 5 units away, has to vanish into the fog colour entirely, whatever
  // light falls on it.
  f.fogDensity = 1.f;
  Draw(f);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(0, 255, 0, 255), 2));
}

TEST_F(GlRendererTest, SwitchedOffEffectsRunNoPassAndEachEffectChangesThePicture) {
  auto quad = Quad();
  auto grey = Mat("Unlit", Color(0.5f, 0.5f, 0.5f, 1));
  auto brightness = Mat("Brightness", Color(1, 1, 1, 1));
  brightness->SetFloat("_Brightness", 0.5f);
  auto wave = Mat("WaveDistortion", Color(1, 1, 1, 1));
  wave->SetFloat("_Amplitude", 0.f);
  wave->SetFloat("_Frequency", 10.f);
  wave->SetFloat("_Speed", 1.f);
  FrameList f = Frame();
  // The time is fixed, so effects that move with it give the same picture on each Draw and the
  // byte comparisons below hold.
  f.time = 1.25;
  f.opaque.push_back({quad.get(), grey.get(), Place({0, 0, 3}, 1.5f), false});
  f.passes.push_back({wave.get(), 1});  // amplitude 0: nothing to do
  const auto plain = Draw(f);
  // A pass in the list whose settings change nothing must cost nothing: the wave is skipped for
  // its zero amplitude, although its speed and frequency are set.
  EXPECT_EQ(renderer.stats().imagePasses, 0);

  f.passes.push_back({brightness.get(), 0});
  Draw(f);
  EXPECT_EQ(renderer.stats().imagePasses, 1);
  // The grey of 0.5 times a brightness of 0.5 is 0.25, or 64 of 255.
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(64, 64, 64, 255), 2));
  // Leaves the wave as the only listed pass; the cases below switch it on and off through its
  // amplitude alone.
  f.passes.pop_back();

  struct Case {
    const char* name;
    bool vhs, fxaa;
    float amplitude;
    int passes;
  };
  for (const Case& c : {Case{"vhs", true, false, 0, 1}, Case{"fxaa", false, true, 0, 1},
                        Case{"wave", false, false, 0.05f, 1}, Case{"all", true, true, 0.05f, 2}}) {
    f.vhs = c.vhs;
    f.fxaa = c.fxaa;
    wave->SetFloat("_Amplitude", c.amplitude);
    const auto shot = Draw(f);
    // The last case turns on three effects but expects two passes, so effects have to be combined
    // rather than run one by one.
    EXPECT_EQ(renderer.stats().imagePasses, c.passes) << c.name;
    EXPECT_NE(shot, plain) << c.name;
  }
  // Off again: back to the very same picture.
  f.vhs = f.fxaa = false;
  wave->SetFloat("_Amplitude", 0);
  EXPECT_EQ(Draw(f), plain);
}

TEST_F(GlRendererTest, OutlineRingsTheOutlinedObjectOnly) {
  auto quad = Quad();
  auto red = Mat("Unlit", Color(1, 0, 0, 1));
  FrameList f = Frame();
  f.opaque.push_back({quad.get(), red.get(), Place({0, 0, 3}), false});
  Draw(f);
  // The quad spans kH / (2 tan 30deg * 3) pixels; just outside its right edge:
  const int half = int(0.5f / (3 * std::tan(glm::radians(30.f))) * kH / 2);
  // The half width is 0.5 / 1.732 * 45 = 12.99, cut to 12, which makes this column 94. The quad
  // ends just before column 93, so the sample lies clear of it yet within the ring.
  const int outside = kW / 2 + half + 2;
  EXPECT_THAT(At(outside, kH / 2), Near(glm::ivec4(0, 0, 0, 255), 1));
  f.opaque[0].outlined = true;
  Draw(f);
  EXPECT_THAT(At(outside, kH / 2), Near(glm::ivec4(255, 255, 255, 255), 40));
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(255, 0, 0, 255), 1));
  EXPECT_THAT(At(2, 2), Near(glm::ivec4(0, 0, 0, 255), 1));
}

TEST_F(GlRendererTest, StaticPiecesMergeIntoFewCallsAndHiddenOnesStayHidden) {
  auto quad = Quad();
  auto red = Mat("Unlit", Color(1, 0, 0, 1));
  FrameList f = Frame();
  // Moves the camera to x = 5, and the tiles below are shifted by the same 5. Their centres run
  // from 3.425 to 6.575 in the world, while on screen the wall is still centred.
  f.view = glm::translate(Matrix4(1), Vector3(-5, 0, 0));  // all in one stretch of the level
  // A 10 x 6 wall of tiles, each its own renderer.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      DrawItem& tile = f.opaque.emplace_back();
      tile.mesh = quad.get();
      tile.material = red.get();
      tile.model = Place({(x - 4.5f) * 0.35f + 5, (y - 2.5f) * 0.35f, 3}, 0.35f);
      // Gives the tiles distinct ids from 100 to 159, so that a piece can be told apart from one
      // Draw to the next when the list shrinks or a tile moves.
      tile.id = ObjectId(100 + y * 10 + x);
      tile.meshOwner = quad;
      tile.isStatic = true;
    }
  const auto all = Draw(f);
  // All 60 tiles share a mesh and a material, are static and lie close together, so they must go
  // out as one call.
  EXPECT_EQ(renderer.stats().drawCalls, 1);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(255, 0, 0, 255), 1));

  // Tile (5, 2) sits at (0.175, -0.175): just right of and below the centre.
  const int px = kW / 2 + 4, py = kH / 2 + 4;
  EXPECT_THAT(At(px, py), Near(glm::ivec4(255, 0, 0, 255), 1));
  // Despite its name this keeps the full list of 60 tiles, to be put back after the erase and
  // again after the move.
  auto hidden = f.opaque;
  // Tiles were added row by row, so row 2, column 5 is index 25. Leaving a piece out of the list
  // is how it gets hidden; the hole may split the merged draw in two, hence the limit of 2 calls
  // below.
  f.opaque.erase(f.opaque.begin() + 2 * 10 + 5);
  Draw(f);
  EXPECT_THAT(At(px, py), Near(glm::ivec4(0, 0, 0, 255), 1));
  EXPECT_LE(renderer.stats().drawCalls, 2);

  // A piece that moves is rebuilt where it now is.
  f.opaque = hidden;
  f.opaque[0].model = Place({5, 0, 2}, 0.2f);
  Draw(f);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(255, 0, 0, 255), 1));
  EXPECT_EQ(Draw(f), Draw(f));
  f.opaque = hidden;
  // With the moved tile back in its place, the picture must equal the first one to the byte, so
  // nothing of the move may linger in the merged geometry.
  EXPECT_EQ(Draw(f), all);
}

TEST_F(GlRendererTest, TexturesFollowUvWithTheTopRowFirst) {
  auto quad = Quad();
  auto tex = std::make_shared<Texture>();
  tex->width = 1;
  tex->height = 2;
  tex->rgba = {255, 0, 0,   255,   // top row: red
               0,   0, 255, 255};  // bottom row: blue
  tex->mipmaps = false;
  tex->filterNearest = true;
  tex->repeat = false;
  auto m = Mat("Unlit", Color(1, 1, 1, 1));
  m->mainTexture = tex;
  FrameList f = Frame();
  f.opaque.push_back({quad.get(), m.get(), Place({0, 0, 2}), false});
  Draw(f);
  // At depth 2 the quad reaches about 19 pixels above and below the centre, so 10 pixels either
  // way is the middle of each texel. Nearest filtering keeps the two colours from mixing there.
  EXPECT_THAT(At(kW / 2, kH / 2 - 10), Near(glm::ivec4(255, 0, 0, 255), 1));
  EXPECT_THAT(At(kW / 2, kH / 2 + 10), Near(glm::ivec4(0, 0, 255, 255), 1));
}

TEST_F(GlRendererTest, InterfaceQuadsDrawOverThePassesInOrder) {
  FrameList f = Frame();
  f.vhs = true;
  UIDrawList ui;
  // Opaque green over a picture the VHS effect has altered: the exact colour expected in the first
  // check holds only if the interface is drawn after that pass.
  ui.quads.push_back({{10, 10}, {60, 60}, {0, 0}, {1, 1}, Color(0, 1, 0, 1), nullptr, false});
  ui.quads.push_back({{30, 30}, {80, 80}, {0, 0}, {1, 1}, Color(1, 0, 0, 0.5f), nullptr, false});
  Draw(f, &ui);
  // Bottom-left origin: (20, 20) is near the bottom of the picture.
  EXPECT_THAT(At(20, kH - 1 - 20), Near(glm::ivec4(0, 255, 0, 255), 1));
  EXPECT_THAT(At(45, kH - 1 - 45), Near(glm::ivec4(128, 128, 0, 255), 2));
  // Here the half-transparent red lies on the scene itself, which VHS may have tinted, so the
  // tolerance is much wider than where it covers the green.
  EXPECT_THAT(At(70, kH - 1 - 70), Near(glm::ivec4(128, 0, 0, 255), 30));
}

// Index 99 points past the quad's 4 vertices, and the texture states a size but holds no pixels.
// The two good triangles must still be drawn, in the plain material colour as if there were no
// texture.
TEST_F(GlRendererTest, BrokenMeshesAndTexturesDrawWhatIsValid) {
  auto bad = Quad();
  bad->indices.insert(bad->indices.end(), {0, 1, 99});  // a triangle past the vertex data
  auto tex = std::make_shared<Texture>();
  tex->width = 4;
  tex->height = 4;  // no pixels
  auto m = Mat("Unlit", Color(1, 0, 0, 1));
  m->mainTexture = tex;
  FrameList f = Frame();
  f.opaque.push_back({bad.get(), m.get(), Place({0, 0, 3}), false});
  Draw(f);
  EXPECT_THAT(At(kW / 2, kH / 2), Near(glm::ivec4(255, 0, 0, 255), 1));
}

}  // namespace
}  // namespace ns::test

namespace ns::test {
namespace {

// A mirroring matrix reverses the winding of the triangles, so culling by winding alone would drop
// a piece that still faces the camera. A half turn does not mirror and really shows the back. Both
// are tried as moving and as static pieces.
TEST_F(GlRendererTest, BackFacesAreCulledAndMirroredPiecesKeepTheirFront) {
  auto quad = Quad();
  auto red = Mat("Unlit", Color(1, 0, 0, 1));
  struct Case {
    const char* name;
    Matrix4 model;
    bool isStatic;
    bool shows;
  };
  const Matrix4 flipX = glm::scale(Place({0, 0, 3}), Vector3(-1, 1, 1));
  const Matrix4 turned = glm::rotate(Place({0, 0, 3}), glm::radians(180.f), Vector3(0, 1, 0));
  for (const Case& c :
       {Case{"facing", Place({0, 0, 3}), false, true}, Case{"turned away", turned, false, false},
        Case{"mirrored", flipX, false, true}, Case{"mirrored static", flipX, true, true},
        Case{"turned away static", turned, true, false}}) {
    FrameList f = Frame();
    DrawItem& piece = f.opaque.emplace_back();
    piece.mesh = quad.get();
    piece.material = red.get();
    piece.model = c.model;
    piece.id = c.isStatic ? 7 : 0;
    piece.isStatic = c.isStatic;
    Draw(f);
    EXPECT_EQ(At(kW / 2, kH / 2).r, c.shows ? 255 : 0) << c.name;
  }
}

}  // namespace
}  // namespace ns::test

namespace ns::test {
namespace {

TEST_F(GlRendererTest, EveryLampLightsItsPartOfOneLargeMesh) {
  // A 60 m wall in one mesh with a row of twelve lamps in front of it: each lamp's patch
  // shows, however many lamps the whole mesh sees.
  auto quad = Quad();
  auto wall = Mat("Standard", Color(1, 1, 1, 1));
  FrameList f = Frame();
  f.ambientLight = Color(0, 0, 0, 1);
  // A flat projection 60 units wide over 160 pixels makes each pixel 0.375 units, the same across
  // the whole wall, so lamp positions turn into columns by simple scaling.
  f.projection = glm::orthoLH_NO(-30.f, 30.f, -30.f * kH / kW, 30.f * kH / kW, 0.1f, 100.f);
  f.opaque.push_back({quad.get(), wall.get(), Place({0, 0, 10}, 60), false});
  for (int i = 0; i < 12; ++i)
    f.lights.push_back(
        {Light::Type::Point, {-27.5f + 5 * i, 0, 9}, {0, 0, 1}, Color(1, 1, 1, 1), 1, 2.5f, 60});
  for (int quality : {1, 0}) {
    f.qualityLevel = quality;
    Draw(f);
    for (int i = 0; i < 12; ++i) {
      // The wall's left edge is at -30, so lamp 0 at -27.5 is 2.5 in, column 6, and lamp 11 is
      // column 153. A lamp 1 unit off the wall with range 2.5 lights a radius of about 2.3, less
      // than half the spacing of 5, which leaves dark gaps. The gap sample 6 columns on reaches
      // 159 at most, still inside the picture.
      const int x = int((2.5f + 5 * i) / 60.f * kW);
      EXPECT_GT(At(x, kH / 2).r, 150) << "lamp " << i << " quality " << quality;
      EXPECT_LT(At(x + int(2.5f / 60 * kW), kH / 2).r, 40) << "between lamps " << i;
    }
  }
}

TEST_F(GlRendererTest, SpotLightsItsConeAndTheSunEverythingFacingIt) {
  auto quad = Quad();
  auto wall = Mat("Standard", Color(1, 1, 1, 1));
  FrameList f = Frame();
  f.ambientLight = Color(0, 0, 0, 1);
  f.opaque.push_back({quad.get(), wall.get(), Place({0, 0, 5}, 6), false});
  // A narrow spot 2 m before the wall aimed at its left part.
  f.lights.push_back({Light::Type::Spot, {-1, 0, 3}, {0, 0, 1}, Color(1, 1, 1, 1), 2, 6, 30});
  Draw(f);
  // One unit left at depth 5 is 15 pixels, column 65, where the spot's axis meets the wall.
  EXPECT_GT(At(kW / 2 - int(1.f / (5 * std::tan(glm::radians(30.f))) * kH / 2), kH / 2).r, 150);
  // The wall spans kW / 2 +- 46 pixels.
  EXPECT_LT(At(kW / 2 + 31, kH / 2).r, 5) << "outside the cone";

  // A sun shining onto the wall lights all of it alike, one shining from behind lights nothing.
  f.lights = {{Light::Type::Directional, {0, 0, 0}, {0, 0, 1}, Color(1, 1, 1, 1), 0.5f, 0, 0}};
  Draw(f);
  // White at intensity 0.5, falling straight on, gives 128 at both ends. The light's range is 0,
  // so distance must play no part for a directional light.
  EXPECT_THAT(At(kW / 2 - 40, kH / 2), Near(glm::ivec4(128, 128, 128, 255), 3));
  EXPECT_THAT(At(kW / 2 + 40, kH / 2), Near(glm::ivec4(128, 128, 128, 255), 3));
  // The direction is the way the light travels: +Z runs from the camera into the wall's front, -Z
  // reaches it from behind.
  f.lights[0].direction = {0, 0, -1};
  Draw(f);
  EXPECT_LT(At(kW / 2, kH / 2).r, 3);
}

TEST_F(GlRendererTest, ASmallerSceneIsScaledUpToTheWholeWindow) {
  auto quad = Quad();
  auto red = Mat("Unlit", Color(1, 0, 0, 1));
  FrameList f = Frame();
  f.clearColor = Color(0, 0, 1, 1);
  f.opaque.push_back({quad.get(), red.get(), Place({0.5f, 0, 3}), false});
  f.renderScale = 1;
  const auto full = Draw(f);
  EXPECT_EQ(renderer.stats().imagePasses, 0);
  for (bool fxaa : {false, true}) {
    f.renderScale = 0.5f;
    f.fxaa = fxaa;
    const auto shot = Draw(f);
    EXPECT_EQ(renderer.stats().sceneWidth, kW / 2);
    EXPECT_EQ(renderer.stats().sceneHeight, kH / 2);
    // Scaling up to the window takes one pass of its own, and FXAA adds a second before it.
    EXPECT_EQ(renderer.stats().imagePasses, fxaa ? 2 : 1) << "FXAA runs on the small scene";
    // The quad covers the same part of the window, edges a pixel or two soft.
    int same = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const size_t i = (size_t(y) * kW + x) * 4;
        // Compares red and blue only, since quad and background differ in just those two. A
        // difference under 40 counts as the same, which lets slightly softened pixels pass.
        same += std::abs(int(shot[i]) - int(full[i])) < 40 &&
                std::abs(int(shot[i + 2]) - int(full[i + 2])) < 40;
      }
    EXPECT_GT(same, kW * kH * 95 / 100) << "fxaa " << fxaa;
  }
}

}  // namespace
}  // namespace ns::test

namespace ns::test {
namespace {

TEST_F(GlRendererTest, RadialFillShowsItsShareClockwiseFromTheTop) {
  UIDrawList ui;
  UIQuad q{{40, 5}, {120, 85}, {0, 0}, {1, 1}, Color(1, 1, 1, 1), nullptr, false};
  q.radialFill = 0.25f;  // the top right quarter
  ui.quads.push_back(q);
  Draw(Frame(), &ui);
  // Top-left origin here: the quad spans x 40..120, rows kH-85..kH-5.
  EXPECT_GT(At(100, kH - 65).r, 250) << "top right";
  EXPECT_EQ(At(60, kH - 65).r, 0) << "top left";
  EXPECT_EQ(At(100, kH - 25).r, 0) << "bottom right";
  // A fill of 0 means an empty dial that draws nothing, not a quad without radial fill.
  ui.quads[0].radialFill = 0;
  Draw(Frame(), &ui);
  EXPECT_EQ(At(100, kH - 65).r, 0);
}

}  // namespace
}  // namespace ns::test
