#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/GlFixture.h"
#include "backend/desktop/FrameBuilder.h"
#include "backend/desktop/PngWriter.h"
#include "content/Scenes.h"
#include "engine/core/Scene.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/core/GameData.h"
#include "game/platform/HalvornSDK.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::content {

// The real level, its map read from assets/levels/level1.txt, on a fresh record in `mode`.
// Each family's tests derive from it and add their own lookups.
class LevelSceneFixture : public test::EngineTest {
 protected:
  explicit LevelSceneFixture(int mode = 0) : mode_(mode) {}
  void SetUp() override {
    EngineTest::SetUp();
    GameData::data = GameData();
    GameData::data->gameMode = mode_;
    RegisterScenes();
  }
  void TearDown() override {
    LaunchOptions::Get().autoplay = false;
    HalvornSDK::IsMobile = false;
    EngineTest::TearDown();
  }
  // Loads the level in the record's mode: the first frame builds it, the second starts it.
  void LoadLevel(int frames) {
    SceneManager::LoadScene(1);
    RunFrames(frames);
  }

 private:
  int mode_;
};

// Pictures of a level fixture's scene through the game's renderer, in an offscreen window.
// NOSIGNAL_TEST_SHOTS=DIR keeps them.
template <class Level>
class LevelPictures : public Level {
 protected:
  static constexpr int kW = 640, kH = 360;
  void SetUp() override {
    Level::SetUp();
    if (!gl.Open(kW, kH)) GTEST_SKIP() << "no display for a GL window";
    Screen::width = kW;
    Screen::height = kH;
  }
  void TearDown() override {
    gl.Close();
    Screen::width = 1920;
    Screen::height = 1080;
    Level::TearDown();
  }
  // Holds the player's camera still at a place, looking at a point.
  void LookFrom(Vector3 eye, Vector3 at) {
    PlayerCntrl* p = PlayerCntrl::Instance;
    p->SetEnabled(false);
    p->camAnim->SetEnabled(false);
    p->camT->SetPositionAndRotation(eye, Quat::LookRotation(at - eye));
  }
  std::vector<uint8_t> Shot(const std::string& name) {
    this->RunFrames(1);
    FrameList f;
    FrameBuilder::Build(f);
    gl.Draw(f, f.ui);
    if (const char* dir = std::getenv("NOSIGNAL_TEST_SHOTS"))
      WritePng(std::string(dir) + "/" + name + ".png", gl.width, gl.height, gl.pixels);
    return gl.pixels;
  }
  // Share of pixels in a part of the picture (fractions of its size) that changed clearly;
  // by default its middle half.
  static float Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                       float x0 = 0.25f, float y0 = 0.25f, float x1 = 0.75f, float y1 = 0.75f) {
    int changed = 0, total = 0;
    for (int y = int(y0 * kH); y < int(y1 * kH); ++y)
      for (int x = int(x0 * kW); x < int(x1 * kW); ++x, ++total) {
        const size_t i = (size_t(y) * kW + x) * 4;
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(a[i + c]) - int(b[i + c]));
        changed += d > 30;
      }
    return float(changed) / float(std::max(total, 1));
  }

  test::OffscreenGl gl;
};

}  // namespace ns::content
