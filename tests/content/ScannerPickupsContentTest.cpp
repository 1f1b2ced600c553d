/*
 * Tests the scanner's display and then the level that holds the scanner and its pickups. The
 * display tests build small UI trees, paint them into a 32 by 32 texture and read pixels back. The
 * cached repaint is compared with the full paint, so it relies on the full paint being right,
 * which the simpler tests cover. The level tests load the real scene and check what was placed and
 * how the scanner is raised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/LevelSceneFixture.h"
#include "content/Scenes.h"
#include "content/level/PlaceMarker.h"
#include "content/level/ScannerScreen.h"
#include "engine/platform/Application.h"
#include "engine/ui/UI.h"
#include "game/core/GameData.h"
#include "game/devices/AWMachineCntrl.h"
#include "game/devices/AWSpawner.h"
#include "game/devices/BatterySpawner.h"
#include "game/devices/ScannerCntrl.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/platform/HalvornSDK.h"
#include "support/TestWorld.h"

namespace ns::content {
namespace {

// One unit is one pixel, and the centre of the display is at (16, 16). SetUp gives the texture its
// size but no pixels, so At may only be called after a Paint.
class ScannerScreenPaint : public test::EngineTest {
 protected:
  // A 32 x 32 unit display painted into a 32 x 32 texture.
  void SetUp() override {
    EngineTest::SetUp();
    root = GameObject::Create("Display")->AddComponent<RectTransform>();
    root->sizeDelta = {32, 32};
    tex.width = tex.height = 32;
  }
  // Positions count from the centre of the display. Later bars are painted over earlier ones, so
  // the order of calls is the order of layers.
  Image* Bar(Vector2 pos, Vector2 size, Color c) {
    GameObject* g = GameObject::Create("Bar", root->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    auto* img = g->AddComponent<Image>();
    img->color = c;
    return img;
  }
  // Pixel at x, y counted from the bottom-left, as the layout counts.
  Color At(int x, int y) const {
    // The texture stores its top row first, so y is flipped: At(2, 2) reads row 29, which starts
    // for that pixel at byte (29 * 32 + 2) * 4 = 3720.
    const uint8_t* p = &tex.rgba[(size_t(31 - y) * 32 + size_t(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
  }
  void Paint() { ScannerScreen::Paint(*root, tex, Color(0, 0, 1)); }

  RectTransform* root = nullptr;
  Texture tex;
};

TEST_F(ScannerScreenPaint, LaysOutFillsAndTurnsWhatIsShown) {
  // Centred at 16, 16 the bar covers 8 to 24 across and 14 to 18 up, which puts (9, 16) inside it
  // and (16, 19) outside.
  Image* bar = Bar({0, 0}, {16, 4}, Color(1, 0, 0));
  const uint64_t v = tex.version;
  Paint();
  EXPECT_GT(tex.version, v);
  EXPECT_EQ(At(16, 16), Color(1, 0, 0, 1));
  EXPECT_EQ(At(9, 16), Color(1, 0, 0, 1));
  EXPECT_EQ(At(16, 19), Color(0, 0, 1, 1));  // above the bar
  EXPECT_EQ(At(2, 2), Color(0, 0, 1, 1));

  bar->fillMethod = Image::FillMethod::Horizontal;
  // Half of the bar, from the left, is 8 to 16 across: 10 stays red and 21 shows the background.
  bar->fillAmount = 0.5f;
  Paint();
  EXPECT_EQ(At(10, 16), Color(1, 0, 0, 1));
  EXPECT_EQ(At(21, 16), Color(0, 0, 1, 1));

  bar->fillMethod = Image::FillMethod::None;
  // A quarter turn swaps the extents to 14 to 18 across and 8 to 24 up.
  bar->transform()->SetLocalRotation(Quat::Euler(0, 0, 90));
  Paint();
  EXPECT_EQ(At(16, 22), Color(1, 0, 0, 1));  // now upright about its centre
  EXPECT_EQ(At(22, 16), Color(0, 0, 1, 1));

  // Moved so that its centre would cover the pixel read below; only being inactive keeps the bar
  // out of the picture.
  bar->rect()->anchoredPosition = {8, 0};
  bar->gameObject()->SetActive(false);
  Paint();
  EXPECT_EQ(At(24, 16), Color(0, 0, 1, 1));
}

TEST_F(ScannerScreenPaint, HalfTransparentOverOpaqueBlends) {
  Bar({0, 0}, {32, 32}, Color(1, 1, 1));
  Bar({0, 0}, {32, 32}, Color(0, 0, 0, 0.5f));
  Paint();
  // Half of black over white leaves 0.5; the tolerance covers rounding to 8 bits.
  EXPECT_NEAR(At(16, 16).r, 0.5f, 0.01f);
}

// The paint that starts from the picture of what did not change must give the very picture a
// full paint gives, whatever changes: the turning sweep, a layer under it, a sprite's pixels,
// the background, a layer switched off; and it skips the paint when nothing changed.
TEST_F(ScannerScreenPaint, ACachedPaintIsTheFullPaintsPicture) {
  auto dial = std::make_shared<Texture>();
  dial->width = dial->height = 8;
  // The texels all differ and vary in alpha, so a wrong sample or a wrong blend shows up. The
  // largest products, 252 and 189, still fit in a byte.
  for (int i = 0; i < 64; ++i)
    dial->rgba.insert(dial->rgba.end(), {uint8_t(i * 4), 90, uint8_t(255 - i), uint8_t(i * 3)});
  Image* under = Bar({0, 0}, {32, 32}, Color(0.2f, 0.6f, 0.1f));
  Image* face = Bar({0, 0}, {30, 30}, Color(1, 1, 1));
  face->sprite = dial;
  Image* sweep = Bar({0, 0}, {20, 6}, Color(1, 0.5f, 0, 0.7f));
  sweep->sprite = dial;
  Bar({4, -10}, {10, 3}, Color(0, 1, 1));

  auto* screen = GameObject::Create("Screen")->AddComponent<ScannerScreen>();
  screen->root = root;
  screen->texture = std::make_shared<Texture>();
  Texture& cached = *screen->texture;
  cached.width = cached.height = 32;
  Color& bg = screen->background;
  bg = Color(0, 0, 1);
  // Repaints through the cache, then paints the same tree in full into a separate texture and
  // compares every byte. Using a second texture matters, as writing into the cached one would
  // itself count as a change.
  const auto check = [&](const char* what, bool changed) {
    SCOPED_TRACE(what);
    EXPECT_EQ(screen->Repaint(), changed);
    ScannerScreen::Paint(*root, tex, bg);
    EXPECT_TRUE(cached.rgba == tex.rgba);
  };
  check("first", true);
  for (int i = 0; i < 3; ++i) {
    // Four turns of 17 degrees in all give 17, 34, 51 and 68, so the sweep never lies along the
    // pixel grid.
    sweep->transform()->Rotate({0, 0, 17});
    check("sweep turns", true);
  }
  check("nothing changed", false);
  under->color = Color(0.7f, 0.1f, 0.3f);
  check("the bottom layer", true);
  sweep->transform()->Rotate({0, 0, 17});
  check("sweep turns after it", true);
  // Changes the red of texel 27 from 108 to 7. The version goes up with it, as that counter marks
  // a texture as changed.
  dial->rgba[4 * 27] = 7;
  ++dial->version;
  check("a sprite's pixels", true);
  bg = Color(1, 0, 0);
  check("background", true);
  sweep->gameObject()->SetActive(false);
  check("sweep off", true);
  sweep->gameObject()->SetActive(true);
  check("sweep back", true);
  ++cached.version;  // someone else drew into the texture
  check("texture touched", true);
}

// Text on the display reads the font's atlas on the CPU. The desktop font keeps only the alpha
// of its white atlas: the letters must come out exactly as from the same atlas in RGBA.
TEST_F(ScannerScreenPaint, TextFromAnAlphaOnlyAtlasMatchesTheRgbaOne) {
  // Returns the whole atlas as the glyph for any character, in a square as wide as the font size
  // and centred on the baseline, so the picture depends on the atlas alone.
  struct OneGlyphFont : Font {
    TexturePtr tex;
    Glyph GetGlyph(uint32_t, bool, float size) override {
      return {size, 0, -size / 2, size, size / 2, 0, 0, 1, 1};
    }
    float LineHeight(float size) const override { return size; }
    float Ascent(float) const override { return 0; }
    TexturePtr atlas() const override { return tex; }
  };
  // A distance field of a disc, white.
  auto alphaOnly = std::make_shared<Texture>(), rgba = std::make_shared<Texture>();
  alphaOnly->width = alphaOnly->height = rgba->width = rgba->height = 16;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Alpha falls by 24 per texel from the centre: it passes the middle value about 5.3 texels
      // out and reaches zero in the corners, 10.6 away.
      const float d = std::hypot(float(x) - 7.5f, float(y) - 7.5f);
      const auto a = uint8_t(std::clamp(255.f - d * 24.f, 0.f, 255.f));
      alphaOnly->alpha.push_back(a);
      rgba->rgba.insert(rgba->rgba.end(), {255, 255, 255, a});
    }
  OneGlyphFont font;
  GameObject* g = GameObject::Create("Label", root->transform());
  g->AddComponent<RectTransform>()->sizeDelta = {32, 32};
  auto* text = g->AddComponent<Text>();
  text->font = &font;
  text->fontSize = 24;
  text->color = Color(1, 0.8f, 0.2f);
  text->SetText("o");

  std::vector<std::vector<uint8_t>> pictures;
  // Only the atlas is swapped between the two paints; font, label and text stay the same objects.
  for (const TexturePtr& atlas : {rgba, alphaOnly}) {
    font.tex = atlas;
    Paint();
    pictures.push_back(tex.rgba);
  }
  // The counts read the second picture, still held in tex. They guard against two blank pictures
  // passing as equal.
  int inked = 0, background = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      inked += At(x, y) == Color(1, 0.8f, 0.2f, 1);
      background += At(x, y) == Color(0, 0, 1, 1);
    }
  EXPECT_GT(inked, 20);  // the middle of the disc
  EXPECT_GT(background, 200);
  EXPECT_TRUE(pictures[0] == pictures[1]);
}

class ScannerLevel : public LevelSceneFixture {
 protected:
  ScannerLevel() : LevelSceneFixture(1) {}
  // The platform is set before the level loads, so anything that reads it during loading already
  // sees a phone.
  void Load(bool phone = false) {
    if (phone) {
      Application::SetPlatform(RuntimePlatform::Phone);
      HalvornSDK::IsMobile = true;
    }
    LoadLevel(2);
  }
  // These are globals that outlive the scene; left as they are, they would leak into the next
  // test.
  void TearDown() override {
    SmilerCntrl::Active = false;
    Application::SetPlatform(RuntimePlatform::Desktop);
    LevelSceneFixture::TearDown();
  }
};

TEST_F(ScannerLevel, PlacesTheScannerPickupsAndMachines) {
  Load();
  ScannerCntrl* sc = ScannerCntrl::Instance;
  ASSERT_NE(sc, nullptr);
  ASSERT_NE(sc->monsters[0], nullptr);
  EXPECT_EQ(sc->monsters[0]->gameObject()->tag, "Smiler");
  EXPECT_FALSE(sc->model->activeSelf());
  // No marker of these kinds may be left over once the level is loaded.
  for (const char* kind : {"aw_bottle", "aw_machine", "battery"})
    EXPECT_TRUE(PlaceMarker::OfKind(kind).empty()) << kind;

  auto* spawner = GameObject::FindObjectOfType<AWSpawner>();
  ASSERT_NE(spawner, nullptr);
  const int bottles = int(GameObject::FindGameObjectsWithTag("AW").size());
  EXPECT_EQ(bottles, int(spawner->possibleAWPickups.size()));
  EXPECT_EQ(bottles, spawner->total() - spawner->inMachines());  // more places than it uses
  const auto machines = GameObject::FindGameObjectsWithTag("AWMachine");
  ASSERT_EQ(machines.size(), 2u);
  int stock = 0;
  // The machines' stock and the loose bottles together must make up the spawner's total.
  for (GameObject* m : machines) stock += m->GetComponent<AWMachineCntrl>()->awCount;
  EXPECT_EQ(stock, spawner->inMachines());

  ASSERT_NE(BatterySpawner::Instance, nullptr);
  EXPECT_GE(BatterySpawner::Instance->possibleBatteryPickups.size(), 6u);
  // The order matters: no battery is found under the tag until SpawnBatteries has run, although
  // the places for them already exist.
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Battery").empty());
  BatterySpawner::Instance->SpawnBatteries();
  const auto shown = GameObject::FindGameObjectsWithTag("Battery");
  EXPECT_GE(shown.size(), 4u);
  const int interact = LayerMask::NameToLayer("Interact");
  for (GameObject* g : shown) EXPECT_EQ(g->layer, interact);
}

TEST_F(ScannerLevel, ThePhonesTouchButtonRaisesItOnceTheIntroIsOver) {
  Load(true);
  ScannerCntrl* sc = ScannerCntrl::Instance;
  ASSERT_NE(sc, nullptr);
  // The scanner is locked during the intro, so the click has to wait for the lock to clear, for at
  // most 8 seconds.
  RunUntil([&] { return !sc->IsLocked(); }, 8);
  GameObject* btn = GameObject::Find("ScannerButton");
  ASSERT_NE(btn, nullptr);
  btn->GetComponent<Button>()->Click();
  EXPECT_TRUE(sc->IsActive());
  // The active flag is checked straight after the click, the model only after a second of running.
  RunSeconds(1);
  EXPECT_TRUE(sc->model->activeSelf());
}

}  // namespace
}  // namespace ns::content
