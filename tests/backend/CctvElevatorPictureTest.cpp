/*
 * Loads the game's level, draws it off screen from a chosen viewpoint and compares pictures taken
 * before and after a device changes state. Each test places the camera with View, takes a picture
 * with Render, triggers the change, lets game time pass and renders again. The checks count pixels
 * rather than match a stored image. Without a GL window the tests are skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "GlFixture.h"
#include "backend/desktop/PngWriter.h"
#include "content/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UI.h"
#include "game/core/GameData.h"
#include "game/devices/CCTVCntrl.h"
#include "game/devices/ElevatorCntrl.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// The shipped level drawn by the real renderer, seen from a camera of the test's own.
class CctvElevatorPicture : public EngineTest {
 protected:
  static constexpr int kW = 960, kH = 540;

  void SetUp() override {
    EngineTest::SetUp();
    if (!gl.Open(kW, kH)) GTEST_SKIP() << "no display for a GL window";
    Screen::width = kW;
    Screen::height = kH;
    GameData::data = GameData();
    GameData::data->gameMode = 0;
    content::RegisterScenes();
    SceneManager::LoadScene(1);
    RunFrames(2);
    // Until the player has control the level is still starting, so no test acts before then.
    ASSERT_TRUE(RunUntil([] { return PlayerCntrl::Instance->ControlsEnabled(); }, 10));
  }
  void TearDown() override {
    // This also runs after a skipped SetUp, so it has to cope with a window that never opened.
    gl.Close();
    AudioMixer::SetCurrent(nullptr);
    Screen::width = 1920;
    Screen::height = 1080;
    EngineTest::TearDown();
  }

  // Looks from `eye` at `target` instead of the player.
  void View(Vector3 eye, Vector3 target) {
    // The player's cameras are switched off so that the viewer is the one the frame is built from.
    // The viewer is created on the first call and only moved by later ones.
    for (Camera* c : PlayerCntrl::Instance->cams)
      if (c) c->SetEnabled(false);
    if (!viewer_) {
      GameObject* go = GameObject::Create("Main Camera");
      go->tag = "MainCamera";
      viewer_ = go->AddComponent<Camera>();
      viewer_->fieldOfView = 60;
      viewer_->nearClipPlane = 0.05f;
      viewer_->farClipPlane = 60;
    }
    viewer_->transform()->SetPositionAndRotation(eye, Quat::LookRotation(target - eye));
  }
  const std::vector<uint8_t>& Render(const std::string& name) {
    RunFrames(1);
    FrameList f;
    Renderer::BuildFrame(f);
    gl.Draw(f);  // the scene alone: the tests carry no font for the interface
    if (const char* dir = std::getenv("NOSIGNAL_TEST_SHOTS"))
      WritePng(std::string(dir) + "/" + name + ".png", gl.width, gl.height, gl.pixels);
    return gl.pixels;
  }
  // Share of the picture's lower half that is plainly red.
  double RedFloor() const {
    int red = 0, all = 0;
    for (int y = kH / 2; y < kH; ++y)
      for (int x = 0; x < kW; ++x, ++all) {
        const glm::ivec4 c = gl.At(x, y);
        // Red must be bright enough and 1.8 times both other channels: (90, 45, 45) counts, while
        // (90, 60, 60) does not, as 60 * 1.8 is 108.
        red += c.r > 70 && c.r > c.g * 1.8 && c.r > c.b * 1.8;
      }
    return double(red) / all;
  }

  OffscreenGl gl;
  Camera* viewer_ = nullptr;
};

TEST_F(CctvElevatorPicture, CameraOnAlarmTurnsItsConeRed) {
  CCTVCntrl* cam = nullptr;
  for (CCTVCntrl* c : GameObject::FindObjectsOfType<CCTVCntrl>())
    if (c->gameObject()->name == "CCTV_2") cam = c;
  ASSERT_NE(cam, nullptr);
  // The positions are read anew on each call, because the zone may have moved between the two
  // pictures. The eye stands 4.5 units past the zone on the side away from the camera body, and
  // looks back at the point halfway between them.
  auto look = [&] {
    const Vector3 zone = cam->detectorT->position();
    const Vector3 body = cam->camT->position();
    // Dropping the height keeps the step back horizontal however steeply the camera points down.
    const Vector3 back = Vec3::Normalized(Vector3(zone.x - body.x, 0, zone.z - body.z));
    View(zone + back * 4.5f + Vector3(0, 1.7f, 0), (zone + body) * 0.5f);
  };
  look();
  Render("cctv_sweeping");
  const double before = RedFloor();
  // The player steps into the zone: the camera stops on them and sounds the alarm.
  PlayerCntrl::Instance->InstantTeleportTo(cam->detectorT->position());
  RunFrames(3);
  ASSERT_TRUE(cam->detectedPlayer);
  look();
  Render("cctv_alarm");
  // The rise must exceed 2% of the lower half, about 5200 pixels, so red already present in the
  // level cannot pass the test.
  EXPECT_GT(RedFloor(), before + 0.02);
}

TEST_F(CctvElevatorPicture, OpenDoorsShowTheLitCabin) {
  ElevatorCntrl* el = GameObject::FindObjectsOfType<ElevatorCntrl>().front();
  const Vector3 at = el->transform()->position(), out = el->transform()->forward();
  View(at + out * 3.2f + Vector3(0, 1.6f, 0), at + Vector3(0, 1.3f, 0));
  // This has to be a copy: Render returns a reference to the pixel buffer that the next Render
  // fills again.
  const std::vector<uint8_t> shut = Render("cabin_closed");
  el->OpenDoors();
  // The leaves need game time to slide apart before the second picture.
  RunSeconds(1.5f);
  View(at + out * 3.2f + Vector3(0, 1.6f, 0), at + Vector3(0, 1.3f, 0));
  const std::vector<uint8_t> open = Render("cabin_open");
  // Where the leaves stood, the picture changed.
  long changed = 0;
  // Only the middle third across and the middle half down are compared, 320 by 270 pixels. A pixel
  // counts when its red and green differences add up to more than 40.
  for (int y = kH / 4; y < kH * 3 / 4; ++y)
    for (int x = kW / 3; x < kW * 2 / 3; ++x) {
      const size_t i = (size_t(y) * kW + x) * 4;
      changed +=
          std::abs(int(open[i]) - int(shut[i])) + std::abs(int(open[i + 1]) - int(shut[i + 1])) >
          40;
    }
  // 14400 pixels, a sixth of the compared area.
  EXPECT_GT(changed, kW * kH / 36);
}

}  // namespace
}  // namespace ns::test
