/*
 * Checks what the renderer decides before anything is drawn: what the camera sees, in which order
 * it goes into the frame list, and which settings travel with it. The fixture makes cameras and
 * cube renderers; tests call Renderer::BuildFrame and inspect the resulting FrameList as plain
 * data. Other tests cover frustum culling, screen projection, quality settings, static batching
 * and the scene scale on their own. The effect and quality settings are static, so a test that
 * changes them relies on a reset before the next one reads them.
 */
#include <memory>

#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

MeshPtr Cube() {
  auto m = std::make_shared<Mesh>();
  // Bits 0, 1 and 2 of i choose the side in x, y and z: i = 5 gives (0.5, -0.5, 0.5). The two
  // triangles cover just the face at z -0.5, which is enough because these tests look at bounds
  // and list entries, not at pixels.
  for (int i = 0; i < 8; ++i)
    m->vertices.push_back(
        {Vector3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f)});
  m->indices = {0, 1, 2, 1, 3, 2};
  // Has to follow the vertices, since the bounds are computed from them and culling works on
  // bounds.
  m->RecalculateBounds();
  return m;
}

class RenderTest : public EngineTest {
 protected:
  Camera* MakeCamera(Vector3 pos, float yaw = 0) {
    auto* go = GameObject::Create("Main Camera");
    // BuildFrame is given no camera and has to find one in the world, so the object carries the
    // main camera's tag.
    go->tag = "MainCamera";
    go->transform().SetPosition(pos);
    go->transform().SetEulerAngles(Vector3(0, yaw, 0));
    return go->AddComponent<Camera>();
  }
  MeshRenderer* Box(const std::string& name, Vector3 pos, MaterialPtr mat) {
    auto* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = cube;
    r->material = std::move(mat);
    return r;
  }
  // Shared by the renderers a test makes, so changing either one changes them all.
  MeshPtr cube = Cube();
  MaterialPtr opaque = std::make_shared<Material>();
};

struct FrustumCase {
  const char* where;
  Vector3 pos;
  bool visible;
};

class CameraFrustum : public RenderTest, public ::testing::WithParamInterface<FrustumCase> {};

TEST_P(CameraFrustum, BoxIsSeenOnlyInFrontOfTheCamera) {
  const FrustumCase c = GetParam();
  // Turned to face +X: "in front" is along +X.
  Camera* cam = MakeCamera(Vector3(1, 0, 0), 90);
  // Offsets are taken from the camera, which is not at the origin: "in front" lands at x 6. A
  // frustum that ignored the camera's position or its turn would fail some of the cases.
  MeshRenderer* r = Box("box", Vector3(1, 0, 0) + c.pos, opaque);
  EXPECT_EQ(GeometryUtility::TestPlanesAABB(cam->FrustumPlanes(), r->bounds()), c.visible)
      << c.where;
}

// Boxes are judged by their extent and not just their centre: the last one encloses the camera and
// still counts as visible. Being past the far plane means the near side, at 149.5, is already too
// far.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraFrustum,
    ::testing::Values(FrustumCase{"in front", {5, 0, 0}, true},
                      FrustumCase{"behind", {-5, 0, 0}, false},
                      FrustumCase{"beside, outside the view", {1, 0, 10}, false},
                      FrustumCase{"beside, at the edge of the view", {10, 0, 9}, true},
                      FrustumCase{"above", {2, 10, 0}, false},
                      FrustumCase{"past the far plane", {150, 0, 0}, false},
                      FrustumCase{"straddling the camera", {0, 0, 0}, true}));

TEST_F(RenderTest, WorldToScreenPointCentresWhatIsAhead) {
  Camera* cam = MakeCamera(Vector3(0, 1, 0));
  const Vector3 p = cam->WorldToScreenPoint(Vector3(0, 1, 10));
  // x and y are in pixels, while z is the distance ahead in world units.
  EXPECT_NEAR(p.x, Screen::width / 2.f, 0.5f);
  EXPECT_NEAR(p.y, Screen::height / 2.f, 0.5f);
  EXPECT_NEAR(p.z, 10.f, 1e-3f);
  EXPECT_GT(cam->WorldToScreenPoint(Vector3(1, 1, 10)).x, Screen::width / 2.f) << "+X is right";
}

TEST_F(RenderTest, FrameListCullsSortsAndCollectsPassesLightsAndSwitches) {
  Camera* cam = MakeCamera(Vector3(0));
  auto glass = std::make_shared<Material>();
  glass->transparent = true;
  // The near pane is created first, so the far-to-near order expected below cannot come from
  // creation order.
  const ObjectId nearGlass = Box("near glass", Vector3(0, 0, 3), glass)->id();
  const ObjectId farGlass = Box("far glass", Vector3(0, 0, 9), glass)->id();
  Box("wall", Vector3(0, 0, 5), opaque);
  Box("behind", Vector3(0, 0, -5), opaque);
  Box("hidden", Vector3(0, 0, 6), opaque)->gameObject()->SetActive(false);
  Box("off", Vector3(0, 0, 7), opaque)->SetEnabled(false);
  MeshRenderer* lit = Box("highlighted", Vector3(1, 0, 4), opaque);
  lit->isStatic = true;
  auto* ring = lit->gameObject()->AddComponent<Outline>();
  ring->color = Color(1, 0, 0, 1);
  ring->width = 7;

  auto* lamp = GameObject::Create("lamp")->AddComponent<Light>();
  lamp->transform()->SetPosition(Vector3(0, 2, 4));
  auto* far = GameObject::Create("far lamp")->AddComponent<Light>();
  // Far behind the camera, so it must be left out of the light list.
  far->transform()->SetPosition(Vector3(0, 0, -50));

  auto bright = std::make_shared<Material>();
  bright->SetFloat("_Brightness", 1.1f);
  auto wave = std::make_shared<Material>();
  // Added in reverse, so the passes come out right only if they are sorted by order.
  auto* p2 = cam->gameObject()->AddComponent<FullScreenPass>();
  p2->material = wave;
  p2->order = 2;
  auto* p1 = cam->gameObject()->AddComponent<FullScreenPass>();
  p1->material = bright;
  p1->order = 1;
  VHSEffect::enabledGlobal = false;
  VHSEffect::saturation = 0.3f;
  RenderSettings::ambientLight = Color(0.4f, 0.3f, 0.2f, 1);

  FrameList f;
  Renderer::BuildFrame(f);
  // Changed after the build and before the checks, so the list must hold its own copy of the
  // colour.
  RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
  EXPECT_TRUE(f.hasCamera);
  // Of the five opaque boxes, "wall" and "highlighted" remain; the others are behind the camera,
  // inactive or disabled.
  ASSERT_EQ(f.opaque.size(), 2u);
  ASSERT_EQ(f.transparent.size(), 2u);
  EXPECT_EQ(f.transparent[0].id, farGlass);
  EXPECT_EQ(f.transparent[1].id, nearGlass);
  int outlined = 0;
  // The order of opaque entries is left open, so the loop looks for the outlined one; the count
  // afterwards makes sure that it was found.
  for (auto& d : f.opaque) {
    if (!d.outlined) continue;
    ++outlined;
    // The backend gets the highlight and the renderer's flags as values.
    EXPECT_EQ(d.id, lit->id());
    EXPECT_TRUE(d.isStatic);
    EXPECT_EQ(d.meshOwner, lit->mesh);
    EXPECT_EQ(d.outlineColor, Color(1, 0, 0, 1));
    EXPECT_EQ(d.outlineWidth, 7.f);
  }
  EXPECT_EQ(outlined, 1);
  ASSERT_EQ(f.lights.size(), 1u);
  EXPECT_EQ(f.lights[0].position, Vector3(0, 2, 4));
  ASSERT_EQ(f.passes.size(), 2u);
  EXPECT_EQ(f.passes[0].material, bright.get());
  EXPECT_EQ(f.passes[1].material, wave.get());
  EXPECT_FALSE(f.vhs);
  EXPECT_TRUE(f.fxaa);
  // The engine-wide looks travel in the list, so the backend never reads them.
  EXPECT_EQ(f.ambientLight, Color(0.4f, 0.3f, 0.2f, 1));
  // The look is copied even though the effect is switched off for this frame.
  EXPECT_EQ(f.vhsLook.saturation, 0.3f);
  EXPECT_EQ(f.ui, nullptr) << "the interface is the backend's to hang on";

  lit->GetComponent<Outline>()->SetEnabled(false);
  lit->transform()->SetPosition(Vector3(0, 0, -4));  // moved behind: bounds follow
  // Reuses the filled list, so the build must drop the old entries first: just the wall is left,
  // not three items.
  Renderer::BuildFrame(f);
  EXPECT_EQ(f.opaque.size(), 1u);
  EXPECT_FALSE(f.opaque[0].outlined);
}

TEST_F(RenderTest, StockImageEffectValuesAndQualityComeBackAfterAReset) {
  EXPECT_FLOAT_EQ(VHSEffect::saturation, 0.75f);
  EXPECT_FLOAT_EQ(VHSEffect::noiseAmount, 0.05f);
  EXPECT_FLOAT_EQ(VHSEffect::distortionAmount, 0.f);
  EXPECT_FLOAT_EQ(VHSEffect::contrast, 1.2f);
  EXPECT_EQ(VHSEffect::tint, Color(1, 0.9f, 0.85f, 1));
  // Level 5 is out of range and the level reads 1 afterwards. The later change to 0 moves it off
  // that value so that the reset has something to restore.
  QualitySettings::SetQualityLevel(5);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  QualitySettings::SetQualityLevel(0);
  VHSEffect::saturation = 0.2f;
  FXAA::enabledGlobal = false;
  Engine::Reset();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_FLOAT_EQ(VHSEffect::saturation, 0.75f);
  EXPECT_TRUE(FXAA::enabledGlobal);
}

TEST_F(RenderTest, StaticBatchingMarksTheWholeTreeInactivePartsToo) {
  MeshRenderer* a = Box("a", Vector3(0), opaque);
  MeshRenderer* b = Box("b", Vector3(1, 0, 0), opaque);
  b->transform()->SetParent(a->transform());
  // The inactive child still counts, which gives 2 with its parent, while a null root is accepted
  // and gives 0.
  b->gameObject()->SetActive(false);
  MeshRenderer* other = Box("other", Vector3(2, 0, 0), opaque);
  EXPECT_EQ(StaticBatching::Combine(a->gameObject()), 2);
  EXPECT_TRUE(a->isStatic);
  EXPECT_TRUE(b->isStatic);
  EXPECT_FALSE(other->isStatic);
  EXPECT_EQ(StaticBatching::Combine(nullptr), 0);
}

TEST(SceneScale, FullUpTo720pShrinkingAboveAndThePlayersChoiceClamped) {
  struct Case {
    float setting;
    int w, h;
    float scale;
  } cases[] = {{0, 1280, 720, 1},          {0, 800, 600, 1},      {0, 1920, 1080, 0.5f},
               {0, 1600, 900, 0.64f},      {0, 2560, 1440, 0.5f}, {0, 7680, 4320, 0.5f},
               {0.75f, 1920, 1080, 0.75f}, {1, 3840, 2160, 1},    {0.2f, 1280, 720, 0.5f},
               {3, 1280, 720, 1}};
  for (const Case& c : cases)
    EXPECT_NEAR(QualitySettings::SceneScaleFor(c.setting, c.w, c.h), c.scale, 1e-3f)
        << c.setting << " at " << c.w << "x" << c.h;
}

}  // namespace
}  // namespace ns::test
