#include "GlFixture.h"

namespace ns::test {
namespace {

using EffectsDraw = GlFixture;

// One particle quad the way particle systems build them: world space, counter-clockwise as the
// camera sees it (so a culled draw would lose it), facing the camera at the origin.
MeshPtr Mote(Vector3 c, float size) {
  auto m = std::make_shared<Mesh>();
  const float h = size / 2;
  const Vector3 n(0, 0, -1);
  m->vertices = {{c + Vector3(-h, -h, 0), n, {0, 1}, {1, 1, 1, 1}},
                 {c + Vector3(h, -h, 0), n, {1, 1}, {1, 1, 1, 1}},
                 {c + Vector3(h, h, 0), n, {1, 0}, {1, 1, 1, 1}},
                 {c + Vector3(-h, h, 0), n, {0, 0}, {1, 1, 1, 1}}};
  m->indices = {0, 1, 2, 0, 2, 3};
  m->RecalculateBounds();
  return m;
}

DrawItem Item(const Mesh& mesh, const Material& mat) {
  DrawItem it{&mesh, &mat, Matrix4(1), false};
  it.particles = true;
  return it;
}

TEST_F(EffectsDraw, MotesAreSoftRoundSpotsBlendedFarToNear) {
  auto red = Mat("Unlit", Color(1, 0, 0, 1));
  auto green = Mat("Unlit", Color(0, 1, 0, 1));
  red->transparent = green->transparent = true;
  // Both overlap the middle of the picture; the nearer one is listed first.
  auto nearMote = Mote({0, 0, 2}, 1), farMote = Mote({0.15f, 0, 4}, 2);
  FrameList f = Frame();
  f.transparent.push_back(Item(*nearMote, *green));
  f.transparent.push_back(Item(*farMote, *red));
  Draw(f);
  const glm::ivec4 mid = At(kW / 2, kH / 2);
  EXPECT_GT(mid.g, 200);  // the near one on top
  EXPECT_LT(mid.r, 60);
  // Soft towards the rim, clear beyond it in the quad's corners.
  const int px = int(0.5f / (2 * std::tan(glm::radians(30.f))) * kH / 2);  // half a quad
  const glm::ivec4 rim = At(kW / 2 + px * 7 / 10, kH / 2);
  EXPECT_GT(rim.g, 10);
  EXPECT_LT(rim.g, mid.g - 60);
  FrameList lone = Frame();
  lone.transparent.push_back(Item(*nearMote, *green));
  Draw(lone);
  const glm::ivec4 corner = At(kW / 2 + px * 9 / 10, kH / 2 - px * 9 / 10);
  EXPECT_EQ(corner.g, 0);
  EXPECT_EQ(renderer.stats().drawCalls, 1);
}

TEST_F(EffectsDraw, AFullScreenPictureUnderTheInterfaceRidesInTheImagePass) {
  // The almond-water vignette: drawn by the VHS pass it looks as the interface would draw it,
  // with one interface layer less.
  auto tex = std::make_shared<Texture>();
  tex->width = tex->height = 8;
  tex->rgba.assign(8 * 8 * 4, 255);
  for (int i = 0; i < 8 * 8; ++i) tex->rgba[size_t(i) * 4 + 3] = uint8_t(i * 4);  // alpha ramp
  auto quad = Quad();
  auto grey = Mat("Unlit", Color(0.5f, 0.5f, 0.5f, 1));
  FrameList f = Frame();
  f.vhs = true;
  f.opaque.push_back({quad.get(), grey.get(), Place({0, 0, 3}, 4), false});
  UIDrawList ui;
  UIQuad under;
  under.min = {0, 0};
  under.max = {float(kW), float(kH)};
  under.color = Color(0.2f, 0.8f, 1, 0.6f);
  under.texture = tex.get();
  UIQuad label = under;
  label.min = {10, 10};
  label.max = {30, 20};
  label.texture = nullptr;
  label.color = Color(1, 0, 0, 1);
  ui.quads = {under, label};
  const std::vector<uint8_t> asLayer = Draw(f, &ui);
  EXPECT_EQ(renderer.stats().uiFolded, 0);
  const int passes = renderer.stats().imagePasses;
  ui.quads[0].underInterface = true;
  const std::vector<uint8_t> folded = Draw(f, &ui);
  EXPECT_EQ(renderer.stats().uiFolded, 1);
  EXPECT_EQ(renderer.stats().imagePasses, passes);
  int worst = 0;
  for (size_t i = 0; i < folded.size(); ++i)
    worst = std::max(worst, std::abs(folded[i] - asLayer[i]));
  EXPECT_LE(worst, 3);
  EXPECT_GT(At(20, kH - 15).r, 250);  // the interface still draws over it
}

}  // namespace
}  // namespace ns::test
