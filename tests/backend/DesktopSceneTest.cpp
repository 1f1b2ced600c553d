/*
 * Builds small scenes from engine objects, turns them into a frame list and checks what the
 * desktop renderer draws. The fixture offers a camera, coloured boxes and Render, which advances
 * one frame, builds the list and returns the pixels. The last test closes the fixture's window and
 * runs the whole backend instead, to check timed screenshots. The effect switches are static and
 * outlive a test, so each test sets them before it draws.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "GlFixture.h"
#include "backend/desktop/DesktopBackend.h"
#include "backend/desktop/FrameBuilder.h"
#include "backend/desktop/PngWriter.h"
#include "backend/desktop/TrueTypeFont.h"
#include "engine/audio/Audio.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// Real scenes: objects in the engine's world, the engine's frame list, our renderer.
class DesktopSceneTest : public EngineTest {
 protected:
  static constexpr int kW = 320, kH = 180;

  void SetUp() override {
    EngineTest::SetUp();
    // Every test needs a GL context, so a machine without a display skips them instead of failing.
    if (!gl.Open(kW, kH)) GTEST_SKIP() << "no display for a GL window";
    Screen::width = kW;
    Screen::height = kH;
  }
  void TearDown() override {
    gl.Close();
    // The default font and the screen size are shared by the whole process and must not leak into
    // the next test.
    Font::SetDefault(nullptr);
    AudioMixer::SetCurrent(nullptr);  // the backend's OpenAL mixer goes with it
    Screen::width = 1920;
    Screen::height = 1080;
    EngineTest::TearDown();
  }

  Camera* AddCamera() {
    auto* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    auto* cam = go->AddComponent<Camera>();
    // On black, a pixel no box covers reads as zero in every colour channel, which the colour
    // checks rely on.
    cam->backgroundColor = Color(0, 0, 0, 1);
    return cam;
  }
  // A unit cube made of its six faces, all facing out.
  static MeshPtr Cube() {
    // Each face has four corners of its own, since a corner shared by three faces could not carry
    // three normals: 24 vertices and 36 indices in all.
    auto m = std::make_shared<Mesh>();
    const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& f : n) {
      // The helper axis must not be parallel to the normal, or the cross product would be zero;
      // the top and bottom faces therefore take X instead of Y.
      const Vector3 u = std::fabs(f.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
      const Vector3 v = glm::cross(f, u);
      // Taken before the face's corners are added, so it is the index of the first one: the second
      // face starts at 4 and uses 4, 5, 6 and 4, 6, 7.
      const uint32_t base = uint32_t(m->vertices.size());
      for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        m->vertices.push_back({(f + u * float(a) + v * float(b)) * 0.5f, f, {0, 0}, Color()});
      m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->RecalculateBounds();
    return m;
  }
  MeshRenderer* AddBox(const char* name, Vector3 pos, Color c, const char* shader = "Unlit") {
    auto* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Cube();
    // Each box gets a new material, so colouring one leaves the others alone.
    r->material = std::make_shared<Material>();
    r->material->shader = shader;
    r->material->color = c;
    return r;
  }
  std::vector<uint8_t> Render() {
    // The world steps one frame first, so changes made since the last picture are in the list.
    RunFrames(1);
    FrameList f;
    FrameBuilder::Build(f);
    gl.Draw(f, f.ui);
    // NOSIGNAL_TEST_SHOTS=DIR keeps each picture for a person to look at.
    if (const char* dir = std::getenv("NOSIGNAL_TEST_SHOTS")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      WritePng(std::string(dir) + "/" + info->name() + "-" + std::to_string(shot_++) + ".png",
               gl.width, gl.height, gl.pixels);
    }
    // Returned by value, so one picture survives the drawing of the next and the two can be
    // compared.
    return gl.pixels;
  }
  int shot_ = 0;

  OffscreenGl gl;
};

TEST_F(DesktopSceneTest, KnownSceneShowsItsColoursWhereTheyStand) {
  // Both effects alter pixels after the scene is drawn; with them off the box colours can be
  // checked to within 1.
  VHSEffect::enabledGlobal = false;
  FXAA::enabledGlobal = false;
  AddCamera();
  AddBox("ahead", {0, 0, 4}, Color(1, 0, 0, 1));
  AddBox("right", {3, 0, 4}, Color(0, 1, 0, 1));  // +X is to the right of a +Z camera
  AddBox("behind", {0, 0, -4}, Color(0, 0, 1, 1));
  Render();
  EXPECT_THAT(gl.At(kW / 2, kH / 2), Near(glm::ivec4(255, 0, 0, 255), 1));
  EXPECT_THAT(gl.At(kW / 2 + 105, kH / 2), Near(glm::ivec4(0, 255, 0, 255), 1));
  // The mirrored point on the left must be empty, which proves that left and right are not
  // swapped.
  EXPECT_THAT(gl.At(kW / 2 - 105, kH / 2), Near(glm::ivec4(0, 0, 0, 255), 1));
  // The box behind the camera is the only blue thing, so blue in any pixel means it was drawn.
  for (size_t i = 0; i < gl.pixels.size(); i += 4) ASSERT_LT(gl.pixels[i + 2], 5) << "blue shows";
}

TEST_F(DesktopSceneTest, SwitchingTheVhsLookOffChangesThePicture) {
  FXAA::enabledGlobal = false;
  Camera* cam = AddCamera();
  cam->backgroundColor = Color(0.3f, 0.3f, 0.3f, 1);
  AddBox("lit", {0, 0, 3}, Color(0.8f, 0.6f, 0.4f, 1), "Standard");
  auto* lamp = GameObject::Create("lamp");
  lamp->transform().SetPosition({0, 1.5f, 1.5f});
  lamp->AddComponent<Light>()->range = 5;

  VHSEffect::enabledGlobal = true;
  const auto on = Render();
  VHSEffect::enabledGlobal = false;
  const auto off = Render();
  ASSERT_EQ(on.size(), off.size());
  size_t differ = 0;
  // A pixel counts once if its red or green differs. There are size / 4 pixels, 57600 here, and
  // more than half must change.
  for (size_t i = 0; i < on.size(); i += 4) differ += on[i] != off[i] || on[i + 1] != off[i + 1];
  EXPECT_GT(differ, on.size() / 4 / 2) << "most pixels change with the tape look";
  // Without it the background is exactly its colour.
  EXPECT_THAT(gl.At(3, 3), Near(glm::ivec4(77, 77, 77, 255), 1));
}

// Rows of the picture that hold any bright pixel, grouped into bands.
int TextBands(const OffscreenGl& gl) {
  // A band starts at a bright row that follows a dark one: bright, bright, dark, bright gives 2. A
  // letter with a detached mark, such as a dotted i, could add a band of its own, so test strings
  // should avoid them.
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < gl.height; ++y) {
    bool any = false;
    for (int x = 0; x < gl.width && !any; ++x) any = gl.At(x, y).r > 128;
    if (any && !inBand) ++bands;
    inBand = any;
  }
  return bands;
}

TEST_F(DesktopSceneTest, BreakInALabelDrawsTwoLines) {
  auto font = TrueTypeFont::LoadDefault();
  ASSERT_NE(font, nullptr);
  Font::SetDefault(std::move(font));
  VHSEffect::enabledGlobal = false;
  FXAA::enabledGlobal = false;
  auto* ui = GameObject::Create("GAME_UI");
  ui->AddComponent<Canvas>();
  auto* go = GameObject::Create("label", &ui->transform());
  auto* rt = go->AddComponent<RectTransform>();
  // Wide enough for either string at size 120, so a second band comes from the break and not from
  // wrapping.
  rt->sizeDelta = {1800, 900};
  auto* text = go->AddComponent<Text>();
  text->fontSize = 120;
  text->color = Color(1, 1, 1, 1);

  text->SetText("Уровень 1");
  Render();
  EXPECT_EQ(TextBands(gl), 1);
  text->SetText("Уровень<br><b>LEVEL</b>");
  Render();
  EXPECT_EQ(TextBands(gl), 2);
}

TEST_F(DesktopSceneTest, ScreenshotsAreWrittenAtTheirGameTimesAndTheRunEnds) {
  gl.Close();  // the backend opens its own window
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("nosignal-shots-" + std::to_string(getpid()));
  fs::create_directories(dir);
  LaunchOptions& o = LaunchOptions::Get();
  // The options are global, so the copy is put back both on the skip path and after the run.
  const LaunchOptions saved = o;
  o.width = 256;
  o.height = 144;
  // Listed latest first, so the run cannot rely on the list being in time order.
  o.screenshots = {{(dir / "late.png").string(), 0.5}, {(dir / "early.png").string(), 0.1}};
  VHSEffect::enabledGlobal = false;
  FXAA::enabledGlobal = false;
  {
    // The inner scope destroys the backend before the files are opened.
    DesktopBackend backend;
    if (!backend.Init()) {
      o = saved;
      GTEST_SKIP() << "no display for a window";
    }
    AddCamera()->backgroundColor = Color(0, 1, 0, 1);
    EXPECT_EQ(backend.Run(), 0);
    // Game time on a fixed 60 Hz clock: the last shot ends the run right after 0.5 s.
    EXPECT_NEAR(Time::time, 0.5, 1.0 / 30);
  }
  o = saved;
  for (const char* name : {"early.png", "late.png"}) {
    std::ifstream f(dir / name, std::ios::binary);
    ASSERT_TRUE(f) << name;
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG begins with a byte that is not text, followed by the three letters.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    // Width and height sit in the header chunk, big-endian.
    f.seekg(16);
    unsigned char wh[8];
    f.read(reinterpret_cast<char*>(wh), 8);
    // The two low bytes of each 4-byte number are enough here: 1 and 0 make 256, 0 and 144 make
    // 144.
    EXPECT_EQ((wh[2] << 8) | wh[3], 256);
    EXPECT_EQ((wh[6] << 8) | wh[7], 144);
  }
  fs::remove_all(dir);
  EXPECT_FALSE(store().Has("GAME_DATA"));
}

}  // namespace
}  // namespace ns::test
