/*
 * Loads the real level in mode 0 and checks its hazards in play: first how the pipes, gas, null
 * zones, teleporters and shadow are wired, then a pipe burst, then the bot's escape from gas. The
 * fixture resets the game record and registers the scenes, while each test calls Load itself so
 * that it can set launch options first. The tests act by moving the player with StepTo and running
 * frames, then read the outcome from the trigger objects, the singletons and the static distortion
 * target.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/Scenes.h"
#include "content/level/PlaceMarker.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/ParticleSystem.h"
#include "game/bot/GasSkill.h"
#include "game/bot/PlayerBot.h"
#include "game/core/GameData.h"
#include "game/effects/FullscreenDistortionEffect.h"
#include "game/monsters/DistortionTrigger.h"
#include "game/monsters/NullZoneTrigger.h"
#include "game/monsters/SmokeFXCntrl.h"
#include "game/monsters/SmokeFXTrigger.h"
#include "game/monsters/TeleportationTrigger.h"
#include "game/monsters/TheShadowCntrl.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::content {
namespace {

// The real level in Practice: no monster gets in the way.
class HazardsLevel : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fresh record makes the counters start from their defaults, which is why the burst test can
    // expect pipesBurstedCount to be exactly 1.
    GameData::data = GameData();
    GameData::data->gameMode = 0;
    RegisterScenes();
  }
  void TearDown() override {
    // The options object is shared and outlasts the test, so autoplay left on would carry over
    // into later tests.
    LaunchOptions::Get().autoplay = false;
    EngineTest::TearDown();
  }
  void Load() {
    SceneManager::LoadScene(1);
    RunFrames(2);
    ASSERT_TRUE(RunUntil([] { return PlayerCntrl::Instance->ControlsEnabled(); }, 10));
  }
  // The player steps to the place as if walking there (the triggers see it arrive).
  static void StepTo(Vector3 p) {
    PlayerCntrl::Instance->InstantTeleportTo(p + Vector3(0, 0.05f, 0));
  }
  static SmokeFXTrigger* PipeAt(int id) {
    for (auto* t : GameObject::FindObjectsOfType<SmokeFXTrigger>())
      if (t->posId == id) return t;
    return nullptr;
  }
  static DistortionTrigger* Gas(const char* name) {
    // Passing true also finds zones that are switched off, as the gas is until its pipe bursts.
    for (auto* d : GameObject::FindObjectsOfType<DistortionTrigger>(true))
      if (d->gameObject()->name == name) return d;
    return nullptr;
  }
};

TEST_F(HazardsLevel, TheMapsHazardPlacesAreRealAndWired) {
  Load();
  for (const char* kind :
       {"shadow", "pipe_burst", "gas_zone", "null_zone", "teleporter", "teleport_target"})
    EXPECT_TRUE(PlaceMarker::OfKind(kind).empty()) << kind;

  auto pipes = GameObject::FindObjectsOfType<SmokeFXTrigger>();
  ASSERT_GE(pipes.size(), 2u);
  // A set drops duplicates, so two pipes sharing an id would leave it one smaller than the list of
  // pipes.
  std::set<int> ids;
  // Gas is optional for a pipe. Counting those that have it ensures the two checks inside the
  // branch ran at least once.
  int dangerous = 0;
  for (SmokeFXTrigger* p : pipes) {
    ids.insert(p->posId);
    ASSERT_NE(p->fxPos, nullptr);
    // The smoke comes out under the ceiling, just below the pipe.
    EXPECT_GT(p->fxPos->position().y, 2.4f);
    EXPECT_LT(p->fxPos->position().y, 3.f);
    if (p->distortionTrigger) {
      EXPECT_TRUE(p->dangerSubtitle) << "gas comes with its warning";
      EXPECT_FALSE(p->distortionTrigger->activeSelf()) << "no gas before the burst";
      ++dangerous;
    }
  }
  EXPECT_EQ(ids.size(), pipes.size()) << "every pipe place has its own id";
  EXPECT_GE(dangerous, 1);
  ASSERT_NE(SmokeFXCntrl::Instance, nullptr);
  EXPECT_NE(SmokeFXCntrl::Instance->burstClip, nullptr);
  EXPECT_FALSE(SmokeFXCntrl::Instance->audio()->isPlaying());

  for (auto* d : GameObject::FindObjectsOfType<DistortionTrigger>(true))
    EXPECT_NE(d->coughClip, nullptr);
  auto nulls = GameObject::FindObjectsOfType<NullZoneTrigger>();
  ASSERT_GE(nulls.size(), 1u);
  for (auto* n : nulls) EXPECT_NE(n->audioEffect, nullptr);
  auto teleporters = GameObject::FindObjectsOfType<TeleportationTrigger>();
  ASSERT_GE(teleporters.size(), 1u);
  for (auto* t : teleporters) EXPECT_GE(t->tPoints.size(), 2u);

  auto* shadow = GameObject::FindObjectOfType<TheShadowCntrl>();
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->shadowPositions.size(), 3u);
  EXPECT_EQ(shadow->randomTeleportTime, Vector2(3, 9));
  EXPECT_GE(shadow->place(), 0);
}

TEST_F(HazardsLevel, APipeBurstsOverTheCorridorAndItsGasBendsThePictureUntilThePlayerLeaves) {
  Load();
  SmokeFXTrigger* pipe = nullptr;
  for (auto* t : GameObject::FindObjectsOfType<SmokeFXTrigger>())
    if (t->distortionTrigger) pipe = t;
  ASSERT_NE(pipe, nullptr);
  StepTo(pipe->transform()->position());
  RunFrames(5);
  // One shared smoke controller serves the pipes: a burst moves it to the pipe's fxPos, gives it
  // that pipe's colour and records the pipe's id in the static PosId.
  SmokeFXCntrl* smoke = SmokeFXCntrl::Instance;
  EXPECT_EQ(SmokeFXCntrl::PosId, pipe->posId);
  EXPECT_LT(Vec3::Distance(smoke->transform()->position(), pipe->fxPos->position()), 1e-3f);
  EXPECT_EQ(smoke->particles()->startColor, pipe->fxColor);
  EXPECT_GT(smoke->particles()->particleCount(), 50);
  // The smoke stays in the corridor: its jet points down and out from the pipe, not into a wall.
  const Vector3 out = pipe->fxPos->forward();
  EXPECT_LT(out.y, -0.5f);
  // The offset uses only the horizontal part of the jet's direction, so a steeper jet is tested
  // closer to the pipe: with out.y at -0.6 that part is 0.8 long and the point lies 0.64 away.
  Vector3 below = pipe->fxPos->position() + Vector3(out.x, 0, out.z) * 0.8f;
  below.y = 0;
  EXPECT_TRUE(NavGrid::IsWalkable(below));
  EXPECT_TRUE(smoke->audio()->isPlaying());
  EXPECT_EQ(GameData::data->pipesBurstedCount, 1);

  DistortionTrigger* gas = pipe->distortionTrigger->GetComponent<DistortionTrigger>();
  EXPECT_TRUE(gas->gameObject()->activeSelf());
  EXPECT_TRUE(gas->playerInside);
  EXPECT_GT(FullscreenDistortionEffect::TargetAmplitude, 0);
  // Its haze fills the zone at once.
  int haze = 0;
  for (auto* ps : gas->gameObject()->GetComponentsInChildren<ParticleSystem>())
    haze += ps->particleCount();
  EXPECT_GT(haze, 20);

  // Walking off to another pipe: the gas behind goes off and the picture settles.
  SmokeFXTrigger* other = nullptr;
  for (auto* t : GameObject::FindObjectsOfType<SmokeFXTrigger>())
    if (t != pipe && !t->distortionTrigger) other = t;
  ASSERT_NE(other, nullptr);
  StepTo(other->transform()->position());
  RunFrames(5);
  EXPECT_EQ(SmokeFXCntrl::PosId, other->posId);
  EXPECT_FALSE(gas->gameObject()->activeSelf());
  EXPECT_EQ(FullscreenDistortionEffect::TargetAmplitude, 0);
  // The wait gives a kill countdown that survived leaving the gas time to show up as a death.
  RunSeconds(6);
  EXPECT_FALSE(PlayerCntrl::Instance->IsDead());
}

// The bot hears itself cough and gets out before the gas kills; it does not bother before.
TEST_F(HazardsLevel, TheBotRunsOutOfTheGasWhenItCoughs) {
  // Set before Load, because the test expects a PlayerBot in the scene straight after loading.
  LaunchOptions::Get().autoplay = true;
  Load();
  auto* bot = GameObject::FindObjectOfType<PlayerBot>();
  ASSERT_NE(bot, nullptr);
  ASSERT_NE(bot->Skill<GasSkill>(), nullptr);
  DistortionTrigger* gas = Gas("GasZone_G2");
  ASSERT_NE(gas, nullptr);
  SmokeFXTrigger* pipe = nullptr;
  for (auto* t : GameObject::FindObjectsOfType<SmokeFXTrigger>())
    if (t->distortionTrigger == gas->gameObject()) pipe = t;
  ASSERT_NE(pipe, nullptr);
  // Held still deep in the dead-end alcove, where its gas is longest, until the cough.
  bot->SetEnabled(false);
  // Disabling the bot is not relied on to let go of its controls; held keys and axes are cleared
  // so the player stays where it is put.
  bot->input().ReleaseAll();
  bot->input().SetAxes(0, 0);
  StepTo(pipe->transform()->position());
  RunFrames(3);
  ASSERT_TRUE(gas->gameObject()->activeSelf());
  const Bounds zone = gas->GetComponent<BoxCollider>()->bounds();
  // The spot comes from the collider, centred in x and 0.6 inside the lowest z edge, so it follows
  // the zone if the map moves it.
  StepTo({zone.center.x, 0, zone.min().z + 0.6f});
  ASSERT_TRUE(RunUntil([&] { return gas->coughPlayed; }, 3));
  // The cough came while the bot was disabled, so an escape seen from here on is its own reaction
  // after being enabled again.
  EXPECT_FALSE(bot->Skill<GasSkill>()->escaping());
  bot->SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return bot->Skill<GasSkill>()->escaping(); }, 0.5f));
  ASSERT_TRUE(RunUntil([&] { return !gas->playerInside; }, 2.4f)) << "still in the gas";
  EXPECT_FALSE(PlayerCntrl::Instance->IsDead());
  // The skill gets two frames to notice that the player is out before its escape must have ended.
  RunFrames(2);
  EXPECT_FALSE(bot->Skill<GasSkill>()->escaping());
  RunSeconds(3);
  EXPECT_FALSE(PlayerCntrl::Instance->IsDead());
}

}  // namespace
}  // namespace ns::content
