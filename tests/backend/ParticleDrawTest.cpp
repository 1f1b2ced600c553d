#include "GlFixture.h"

namespace ns::test {
namespace {

using ParticleDraw = GlFixture;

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
  DrawItem it{&mesh, &mat, Matrix4(1), false, nullptr};
  it.particles = true;
  return it;
}

TEST_F(ParticleDraw, MotesAreSoftRoundSpotsBlendedFarToNear) {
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

}  // namespace
}  // namespace ns::test
