/*
 * Checks that what happens to the player reaches the effects around them: a teleport, a death and
 * a drink change the screen, aiming lights outlines and walking moves the dust. The tests call the
 * player or feed it input, let time run and read the outcome on the effect side. Where screen
 * effects are needed, they are built before the player.
 */
#include <gtest/gtest.h>

#include "game/effects/AWVignette.h"
#include "game/effects/DustFXCntrl.h"
#include "game/effects/NoSignalPanel.h"
#include "game/effects/OutlineManager.h"
#include "game/effects/VHSOverlay.h"
#include "game/player/PlayerTestScene.h"

namespace ns {
namespace {

// The player's scene with the screen effects the level gives it.
class PlayerEffects : public test::PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    VHSEffect::ResetToStock();
  }
  // The picture values are static. They are reset after the base teardown, so that anything an
  // overlay writes back while it is destroyed is overwritten as well.
  void TearDown() override {
    PlayerScene::TearDown();
    VHSEffect::ResetToStock();
  }
  void BuildEffects() {
    overlay = GameObject::Create("Overlay")->AddComponent<VHSOverlay>();
    noSignal = GameObject::Create("NoSignalContent");
    noSignal->SetActive(false);
    // The panel sits on an object of its own that stays active, while the content it shows starts
    // switched off. On the content itself it would be switched off too.
    GameObject::Create("NoSignalPanel")->AddComponent<NoSignalPanel>()->obj = noSignal;
    GameObject* v = GameObject::Create("Vignette");
    vignetteImg = v->AddComponent<Image>();
    vignetteImg->color = Color(0.4f, 0.8f, 1, 0);
    v->AddComponent<AWVignette>();
  }
  // An exact comparison works because a glitch writes this value as it is; at rest the saturation
  // is 0.75.
  static bool Glitched() { return VHSEffect::saturation == 0.2f; }

  VHSOverlay* overlay = nullptr;
  GameObject* noSignal = nullptr;
  Image* vignetteImg = nullptr;
};

TEST_F(PlayerEffects, TeleportGlitchesShowsNoSignalInTheBlackoutAndStopsTheGlitchOnArrival) {
  BuildEffects();
  BuildPlayer();
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition({8, 0.05f, 3});
  // A null zone's long glitch runs when the teleport begins; its end stops it too.
  overlay->Glitch(10000, 0.05f, 0.05f);
  player->TeleportTo(&target->transform());
  RunFrames(2, 0.02f);
  // The steps add up from the teleport: glitch without the panel at 0.04 s, panel shown at 0.39 s,
  // hidden again at 2.39 s.
  EXPECT_TRUE(Glitched());
  EXPECT_FALSE(noSignal->activeSelf());
  RunSeconds(0.35f, 0.02f);
  EXPECT_TRUE(noSignal->activeSelf());
  RunSeconds(2, 0.02f);
  EXPECT_FALSE(noSignal->activeSelf());
  // A stopped glitch ends at its next shake, not at the call, so a little time is allowed. Without
  // the stop, the 10000 s glitch would still be running.
  RunSeconds(0.12f, 0.02f);
  EXPECT_FALSE(overlay->IsGlitching());
  EXPECT_EQ(VHSEffect::saturation, 0.75f);
}

TEST_F(PlayerEffects, DeathGlitchesForTheJumpscareTime) {
  BuildEffects();
  BuildPlayer();
  GameObject* monster = GameObject::Create("Monster");
  monster->transform().SetPosition({0, 2, 3});
  player->GameOver(&monster->transform(), true, 0);
  RunSeconds(1.0f, 0.02f);
  EXPECT_FALSE(Glitched());  // the glitch comes at three quarters of the jumpscare time
  RunSeconds(0.3f, 0.02f);
  EXPECT_TRUE(Glitched());
}

TEST_F(PlayerEffects, AlmondWaterFadesTheVignetteInAndOutWithTheDrink) {
  BuildEffects();
  BuildPlayer();
  player->AddAW();
  player->UseAW();
  RunSeconds(1.05f, 0.02f);
  // The one-second fade in is over, so the alpha stands at its full 0.6.
  EXPECT_NEAR(vignetteImg->color.a, 0.6f, 1e-5f);
  EXPECT_EQ(vignetteImg->color.g, 0.8f);
  RunSeconds(player->awTime - 1, 0.02f);  // the drink wears off
  // The fade out has only just begun, 0.05 s past the end of the drink, hence the wider tolerance.
  EXPECT_NEAR(vignetteImg->color.a, 0.6f, 0.05f);
  RunSeconds(1.1f, 0.02f);
  EXPECT_EQ(vignetteImg->color.a, 0);
}

TEST_F(PlayerEffects, TheCrosshairLightsTheObjectThroughItsOutlineManager) {
  BuildPlayer();
  GameObject* lever = GameObject::Instantiate([] {
    GameObject* g = Usable("Lever", {0, 1.6f, 1.5f});
    auto* ring = GameObject::Create("Ring", &g->transform())->AddComponent<Outline>();
    // The list is filled while the lever is being built, so the manager has both outlines before
    // the first frame.
    g->AddComponent<OutlineManager>()->outlines = {g->GetComponent<Outline>(), ring};
    return g;
  });
  auto* m = lever->GetComponent<OutlineManager>();
  for (Outline* o : m->outlines) EXPECT_FALSE(o->enabled());  // none starts highlighted
  // Waits on the ring, a child object, because its outline shows that the light goes through the
  // list and not just to the object aimed at.
  ASSERT_TRUE(RunUntil([&] { return m->outlines[1]->enabled(); }, 0.5f, 0.02f));
  EXPECT_TRUE(m->outlines[0]->enabled());
  // Half a turn takes the crosshair off the lever, and both outlines must go out.
  Look(180, 0);
  RunSeconds(0.2f, 0.02f);
  for (Outline* o : m->outlines) EXPECT_FALSE(o->enabled());
}

TEST_F(PlayerEffects, DustFollowsTheGaitPointAtItsOwnHeight) {
  BuildPlayer();
  for (int k = 0; k < 3; ++k) {
    GameObject* s = GameObject::Create("DustFX_" + std::to_string(k), player->camT);
    // The points lie 1.2, 2.4 and 3.6 ahead of the camera. Standing should pick the first and
    // running the last.
    s->transform().SetLocalPosition({0, -0.4f, 1.2f + 1.2f * float(k)});
    player->dustFXSpawns[size_t(k)] = &s->transform();
  }
  GameObject* dust = GameObject::Create("Dust");
  // The height differs from that of the points, so a dust object that copied their height would be
  // noticed.
  dust->transform().SetPosition({0, 1.25f, 0});
  dust->AddComponent<DustFXCntrl>();
  RunFrames(2, 0.02f);
  const Vector3 standing = player->dustFXSpawns[0]->position();
  EXPECT_NEAR(dust->transform().position().x, standing.x, 1e-4f);
  EXPECT_NEAR(dust->transform().position().z, standing.z, 1e-4f);
  EXPECT_EQ(dust->transform().position().y, 1.25f);
  input.Press(KeyCode::W);
  input.Press(KeyCode::LeftShift);
  RunSeconds(0.5f, 0.02f);
  const Vector3 running = player->dustFXSpawns[2]->position();
  EXPECT_NEAR(Vec3::Distance(dust->transform().position(), {running.x, 1.25f, running.z}), 0, 0.2f);
}

}  // namespace
}  // namespace ns
