/*
 * Checks the planning done before any GL call: which image passes run, in what order objects are
 * drawn, which outline rings are needed and how interface quads are batched. Small helpers build
 * materials, a mesh, draw items and a frame, and the tests inspect the returned plans, so no
 * window is needed. Plans and items hold plain pointers into the caller's data, which must
 * therefore stay alive and in place while they are used.
 */
#include <gmock/gmock.h>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/desktop/DrawList.h"

namespace ns::test {
namespace {

using namespace drawlist;

constexpr int kW = 200, kH = 100;

MaterialPtr Mat(const char* shader) {
  auto m = std::make_shared<Material>();
  m->shader = shader;
  return m;
}
// The planners look at the bounds and at whether there is anything to draw, so one triangle with
// hand-set bounds will do. The second argument is the full size: the box reaches 0.5 each way.
MeshPtr Cube() {
  auto m = std::make_shared<Mesh>();
  m->vertices.resize(3);
  m->indices = {0, 1, 2};
  m->bounds = Bounds(Vector3(0), Vector3(1));
  return m;
}
// The material may be null; the transparent test uses that for an item to be left out.
DrawItem At(const Mesh* mesh, const Material* mat, Vector3 pos) {
  DrawItem it;
  it.mesh = mesh;
  it.material = mat;
  it.model = glm::translate(Matrix4(1), pos);
  return it;
}
// The view is left at its default and the projection is left-handed, so the tests place visible
// things at positive Z and hidden ones at negative Z.
FrameList Looking() {
  FrameList f;
  f.hasCamera = true;
  f.projection = glm::perspectiveLH_NO(glm::radians(60.f), float(kW) / kH, 0.1f, 100.f);
  return f;
}

TEST(DrawListTest, PlanPostRunsOnlyTheSwitchedOnPasses) {
  auto bright = Mat("Brightness");
  bright->SetFloat("_Brightness", 0.5f);
  // The shader differs but the property is the same, and its value still counts.
  auto bright2 = Mat("Standard");
  bright2->SetFloat("_Brightness", 0.5f);
  auto calm = Mat("Wave");  // amplitude 0: nothing to do
  auto wave = Mat("Distortion");
  wave->SetFloat("_Amplitude", 0.1f);
  auto wave2 = Mat("Wave");
  wave2->SetFloat("_Amplitude", 0.9f);
  struct Case {
    const char* name;
    bool vhs, fxaa;
    float scale;
    std::vector<PassItem> passes;
    int bits;
    bool offscreen;
  };
  // The number beside each material is the pass order. In the last case wave2 is listed first but
  // has order 3, so wave with order 1 supplies the amplitude.
  for (const Case& c : std::vector<Case>{
           {"nothing on", false, false, 1, {}, 0, false},
           {"FXAA alone needs a target but no last pass", false, true, 1, {}, 0, true},
           {"the tape", true, false, 1, {}, kPostVhs, true},
           {"a smaller scene is scaled up", false, false, 0.5f, {}, kPostScaled, true},
           {"a calm wave is no pass", false, false, 1, {{calm.get(), 0}}, 0, false},
           {"brightness and wave",
            false,
            false,
            1,
            {{wave2.get(), 3}, {bright.get(), 0}, {wave.get(), 1}, {bright2.get(), 2}},
            kPostBrightness | kPostWave,
            true},
       }) {
    FrameList f = Looking();
    f.vhs = c.vhs;
    f.fxaa = c.fxaa;
    f.renderScale = c.scale;
    f.passes = c.passes;
    const PostPlan p = PlanPost(f, nullptr, kW, kH);
    EXPECT_EQ(p.bits, c.bits) << c.name;
    EXPECT_EQ(p.offscreen, c.offscreen) << c.name;
    // The plan shrinks the scene and not the window: a scale of 0.5 turns 200 by 100 into 100 by
    // 50.
    EXPECT_EQ(p.sceneWidth, int(kW * c.scale)) << c.name;
    EXPECT_EQ(p.sceneHeight, int(kH * c.scale)) << c.name;
    // Only the last case sets this bit, so its numbers are written here: 0.5 * 0.5 is 0.25.
    // Another case with a wave would need its own expected values.
    if (c.bits & kPostWave) {
      EXPECT_FLOAT_EQ(p.brightness, 0.25f) << "brightness passes multiply";
      EXPECT_FLOAT_EQ(p.wave.x, 0.1f) << "the first wave by order wins";
    }
  }
}

TEST(DrawListTest, ASlippingTapeDrawsWithItsOwnVariant) {
  FrameList f = Looking();
  f.vhs = true;
  // Any slip adds its bit to the tape's, it does not replace it; without the tape the value is
  // ignored.
  f.vhsLook.distortionAmount = -0.3f;
  EXPECT_EQ(PlanPost(f, nullptr, kW, kH).bits, kPostVhs | kPostGlitch);
  f.vhs = false;
  EXPECT_EQ(PlanPost(f, nullptr, kW, kH).bits, 0) << "no tape, nothing to slip";
}

TEST(DrawListTest, AFullScreenPictureUnderTheInterfaceFoldsIntoTheLastPassOnly) {
  UIDrawList ui;
  UIQuad veil;
  veil.min = Vector2(0);
  veil.max = Vector2(kW, kH);
  veil.underInterface = true;
  // The second quad stands for ordinary interface, which must not be taken for the veil.
  ui.quads = {veil, UIQuad{}};
  FrameList f = Looking();
  EXPECT_EQ(PlanPost(f, &ui, kW, kH).under, nullptr) << "no last pass to fold it into";
  f.vhs = true;
  PostPlan p = PlanPost(f, &ui, kW, kH);
  // The plan points into the quad list, so growing that list would leave the pointer dangling.
  EXPECT_EQ(p.under, &ui.quads[0]);
  EXPECT_TRUE(p.bits & kPostOverlay);
  // One pixel short, 199 of 200, is enough to keep the picture in the interface.
  ui.quads[0].max.x = kW - 1;  // not the whole window
  EXPECT_EQ(PlanPost(f, &ui, kW, kH).under, nullptr);
}

TEST(DrawListTest, OpaqueGroupsByShaderNearFirstAndTransparentGoesFarToNear) {
  auto lit = Mat("Standard"), flat = Mat("Unlit");
  std::vector<SceneDraw> draws(3);
  draws[0].material = flat.get();
  draws[0].bounds = Bounds(Vector3(0, 0, 2), Vector3(0.5f));
  draws[1].material = lit.get();
  draws[1].bounds = Bounds(Vector3(0, 0, 9), Vector3(0.5f));
  draws[2].material = lit.get();
  draws[2].bounds = Bounds(Vector3(0, 0, 4), Vector3(0.5f));
  // Sorts in place: the shader comes first, then the distance within it, so the two lit boxes at 4
  // and 9 go before the unlit one at 2.
  OrderOpaque(draws, Vector3(0));
  EXPECT_EQ(draws[0].bounds.center.z, 4);
  EXPECT_EQ(draws[1].bounds.center.z, 9);
  EXPECT_EQ(draws[2].bounds.center.z, 2) << "unlit after lit, whatever the distance";
  // The distance is kept squared. A box of size 0.5 centred at 4 has its near side at 3.75.
  EXPECT_FLOAT_EQ(draws[0].distance, 3.75f * 3.75f) << "to the nearest side of the box";

  auto glass = Mat("Unlit");
  auto cube = Cube();
  Mesh empty;
  // Two of the four cannot be drawn, one for its empty mesh and one for its missing material. Both
  // are farther away than the rest, so they would come first if they were kept.
  std::vector<DrawItem> items = {
      At(cube.get(), glass.get(), {0, 0, 3}), At(&empty, glass.get(), {0, 0, 50}),
      At(cube.get(), glass.get(), {0, 0, 8}), At(cube.get(), nullptr, {0, 0, 9})};
  const auto order = OrderTransparent(items, Vector3(0));
  ASSERT_EQ(order.size(), 2u) << "nothing to draw: left out";
  EXPECT_EQ(order[0].item, &items[2]);
  EXPECT_EQ(order[1].item, &items[0]);
  // The mesh's bounds are centred on zero, so this shows that they were moved by the item's
  // matrix.
  EXPECT_EQ(order[0].bounds.center, Vector3(0, 0, 8));
}

TEST(DrawListTest, OutlinesShareARingPerLookAndTouchOnlyTheirRectangle) {
  auto m = Mat("Standard");
  auto cube = Cube();
  FrameList f = Looking();
  f.opaque = {At(cube.get(), m.get(), {0, 0, 10}), At(cube.get(), m.get(), {2, 0, 10}),
              At(cube.get(), m.get(), {-2, 0, 10}), At(cube.get(), m.get(), {0, 0, -10})};
  // All four are outlined first, then one is recoloured and one switched off. That leaves a white
  // pair, one of them behind the camera, and a single red piece.
  for (DrawItem& it : f.opaque) it.outlined = true;
  f.opaque[2].outlineColor = Color(1, 0, 0, 1);
  f.opaque[1].outlined = false;
  const Matrix4 vp = ClipFromWorld(f);
  const auto rings = PlanOutlines(f, vp, kW, kH, 0.5f);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0].color, Color(1, 1, 1, 1));
  EXPECT_EQ(rings[0].items.size(), 2u);
  // A box behind the camera has no usable projection, so its ring cannot be narrowed to a
  // rectangle.
  EXPECT_EQ(rings[0].x0, 0) << "a piece behind the camera: the whole screen";
  EXPECT_EQ(rings[0].x1, kW);
  EXPECT_FLOAT_EQ(rings[0].width, 2) << "scaled with the scene";
  // The red box's centre at x = -2, z = 10 lands near pixel 83 of 200, so its rectangle ends
  // before the middle.
  const OutlineRing& red = rings[1];
  EXPECT_GT(red.x0, 0);
  EXPECT_LT(red.x1, kW / 2) << "left of the centre";
  EXPECT_GT(red.y0, 0);
  EXPECT_LT(red.y1, kH);

  // At x = 40 and z = 10 the box projects to more than three times the half-width of the screen.
  f.opaque = {At(cube.get(), m.get(), {40, 0, 10})};
  f.opaque[0].outlined = true;
  EXPECT_TRUE(PlanOutlines(f, vp, kW, kH, 1).empty()) << "off screen: no ring pass";
}

TEST(DrawListTest, InterfaceRunsBreakWhereTheTextureChanges) {
  Texture a, b;
  UIDrawList ui;
  auto quad = [&](const Texture* t, float alpha = 1) {
    UIQuad q;
    q.max = Vector2(10);
    q.texture = t;
    q.color = Color(1, 1, 1, alpha);
    ui.quads.push_back(q);
  };
  quad(nullptr);
  quad(&a);
  quad(nullptr);
  quad(&a, 0);  // faded out: in the run, no vertices
  quad(&b);
  quad(&a);
  std::vector<float> verts;
  std::vector<UiBatch> batches;
  BatchUI(ui, 0, verts, batches);
  // The first four quads make one run, then b, then a again. The two runs of a stay apart, since
  // merging them would change what is drawn on top.
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].texture, &a);
  // Three visible quads of two triangles each; the faded one adds no floats.
  EXPECT_EQ(batches[0].floatCount, 3u * 6 * kUiFloats) << "plain colour quads join the run";
  EXPECT_EQ(batches[1].texture, &b);
  EXPECT_EQ(batches[2].texture, &a);
  // The last run ends where the vertices end, so no floats are left without a batch.
  EXPECT_EQ(batches[2].firstFloat + batches[2].floatCount, verts.size());

  // Emptied so that the next counts come from the second call alone.
  verts.clear();
  batches.clear();
  BatchUI(ui, 4, verts, batches);
  EXPECT_EQ(batches.size(), 2u) << "from the quad asked for on";
}

}  // namespace
}  // namespace ns::test
