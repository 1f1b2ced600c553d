/*
 * Loads the real level with the Smiling in it, drives it in simulated time, and checks the lamps,
 * the player bot and the generated assets. Loading cancels the timed StartChase, so the first two
 * tests decide when the break-in comes and compare the world before and after it. StartChase sets
 * FakeRealtimeLightning blinking, FlickerLamps carries that light level over to the lamps and
 * their shared panel material, and the bot answers by hiding in a cabinet. The last test needs no
 * level: it reads samples and animation curves straight from SmilingAssets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/LevelSceneFixture.h"
#include "content/Scenes.h"
#include "content/gen/SmilingAssets.h"
#include "content/level/FlickerLamps.h"
#include "content/level/LampFlicker.h"
#include "content/level/LevelAssets.h"
#include "content/level/PlaceMarker.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Render.h"
#include "game/bot/PlayerBot.h"
#include "game/core/GameData.h"
#include "game/effects/BrightnessPP.h"
#include "game/effects/FakeRealtimeLightning.h"
#include "game/monsters/SmilingCntrl.h"
#include "game/platform/HalvornSDK.h"
#include "game/player/CabinetCntrl.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::content {
namespace {

// The real level in the Smiling's own mode.
class SmilingLevel : public LevelSceneFixture {
 protected:
  // The fixture takes the game mode, here 4; the 2 given to LoadLevel below is a separate number.
  SmilingLevel() : LevelSceneFixture(4) {}
  void Load() {
    LoadLevel(2);
    ASSERT_NE(SmilingCntrl::Instance, nullptr);
    // The tests call the chase themselves.
    SmilingCntrl::Instance->CancelInvoke("StartChase");
  }
};

TEST_F(SmilingLevel, LampsGoDarkWithTheFlickerAndAreLeftAsFoundWhenTheLevelEnds) {
  Load();
  SmilingCntrl* s = SmilingCntrl::Instance;
  EXPECT_EQ(s->state(), SmilingCntrl::SmilingAIState::Timeout);
  EXPECT_GE(s->spawnPoints.size(), 2u);
  EXPECT_FALSE(s->model->activeSelf());
  // The spawn markers of the map have been used up: they became the spawnPoints counted above.
  EXPECT_TRUE(PlaceMarker::OfKind("smiling_spawn").empty());
  ASSERT_NE(Camera::main(), nullptr);
  ASSERT_NE(Camera::main()->GetComponent<BrightnessPP>(), nullptr);
  auto* lamps = GameObject::FindObjectOfType<FlickerLamps>();
  ASSERT_NE(lamps, nullptr);
  EXPECT_GT(lamps->lampCount(), 50u);

  // A lamp with a LampFlicker of its own could change at the same time as the break-in, so the
  // intensity formula below is checked on a lamp without one.
  Light* steady = nullptr;
  for (Light* l : GameObject::FindObjectsOfType<Light>())
    if (l->transform()->parent() == lamps->transform() &&
        !l->gameObject()->GetComponent<LampFlicker>())
      steady = l;
  ASSERT_NE(steady, nullptr);
  const float normal = steady->intensity;
  // The panel material is shared through LevelAssets and outlives the level, so its glow is noted
  // now, before the chase dims it.
  const MaterialPtr panel = LevelAssets::Get().lampOn;
  const Color glow = panel->emission;

  s->StartChase();
  FakeRealtimeLightning* f = FakeRealtimeLightning::Instance;
  ASSERT_TRUE(f->IsBlinking());
  ASSERT_TRUE(RunUntil([&] { return f->Brightness() == f->darkBrightness; }, 3));
  RunFrames(1);  // a dark moment lasts longer than a frame
  ASSERT_EQ(f->Brightness(), f->darkBrightness);
  EXPECT_LT(lamps->applied(), 0.3f) << f->LightLevel();
  // At light level 1 the lamp keeps its normal intensity. With a lightResponse of 0.9 and a level
  // of 0.2, for example, it would drop to 1 - 0.9 * 0.8 = 0.28 of normal.
  EXPECT_NEAR(steady->intensity, normal * (1 - lamps->lightResponse * (1 - f->LightLevel())),
              1e-4f);
  EXPECT_LT(panel->emission.r, glow.r * 0.3f);
  EXPECT_TRUE(s->model->activeSelf());

  // Leaving in the middle of a dark moment must not leave the shared panels dark.
  SceneManager::LoadScene(0);
  // LoadScene only asks for the load; the frames let it happen and the old level go.
  RunFrames(2);
  // Compared exactly, not nearly: the noted colour itself has to come back, with no rounding left
  // over from dimming.
  EXPECT_EQ(panel->emission.r, glow.r);
  EXPECT_EQ(panel->emission.g, glow.g);
}

TEST_F(SmilingLevel, BotHidesFromTheChaseAndStaysInWhileTheLightsFlicker) {
  // Set before Load, because the bot is looked up as soon as the level stands.
  LaunchOptions::Get().autoplay = true;
  Load();
  auto* bot = GameObject::FindObjectOfType<PlayerBot>();
  ASSERT_NE(bot, nullptr);
  // Once it knows a cabinet close by, the break-in comes.
  ASSERT_TRUE(RunUntil(
      [&] {
        // Both must hold for the same cabinet: it is less than 8 units from the player now, and a
        // "bot" event has carried its name. Events without a name give "" and don't match.
        for (CabinetCntrl* c : GameObject::FindObjectsOfType<CabinetCntrl>())
          if (glm::distance(c->transform()->position(),
                            PlayerCntrl::Instance->transform()->position()) < 8)
            for (auto& e : EventsOf("bot"))
              if (e.value("name", "") == c->gameObject()->name) return true;
        return false;
      },
      300, 1.f / 30.f));
  SmilingCntrl::Instance->StartChase();
  auto hidden = [] { return PlayerCntrl::Instance && PlayerCntrl::Instance->IsInLocker(); };
  ASSERT_TRUE(RunUntil(hidden, 20, 1.f / 30.f)) << PlayerBot::StateName(bot->state());
  // By the time the player is inside, the chase is already over and the Smiling is back in its
  // pause.
  EXPECT_EQ(SmilingCntrl::Instance->state(), SmilingCntrl::SmilingAIState::Timeout);
  EXPECT_TRUE(EventsOf("death").empty());
  // The lights failing again keep it inside well past its usual wait.
  FakeRealtimeLightning::Instance->StartBlinking();
  // Were calmTime 10, this would run 15 simulated seconds, 5 more than the bot waits when the
  // lights are steady.
  RunSeconds(bot->calmTime + 5, 1.f / 30.f);
  ASSERT_TRUE(hidden());
  FakeRealtimeLightning::Instance->StopBlinking();
  // hidden() is also false when there is no player, so the player is asked for separately;
  // otherwise losing it would pass for leaving the cabinet.
  EXPECT_TRUE(
      RunUntil([&] { return PlayerCntrl::Instance && !hidden(); }, bot->calmTime + 10, 1.f / 30.f));
}

TEST(SmilingAssetsTest, SoundsLoopWithoutAClickAndTheFigureHasItsStates) {
  for (const AudioClipPtr& clip : {SmilingAssets::ChaseSound(), SmilingAssets::NearbySound()}) {
    SCOPED_TRACE(clip->name);
    ASSERT_GT(clip->length(), 1.f);
    const size_t n = clip->sampleCount();
    // The loudest sample in either direction; a silent or very faint clip would pass the seam
    // check below without proving anything.
    float peak = 0;
    for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(clip->Sample(i)));
    EXPECT_GT(peak, 0.5f);
    // The end runs into the start again: no jump at the seam.
    EXPECT_LT(std::fabs(clip->Sample(n - 1) - clip->Sample(0)), 0.1f);
  }
  const auto ctl = SmilingAssets::Controller();
  for (const char* state : {"Idle", "Chase", "Nearby", "Attack"}) {
    const auto it = std::find_if(ctl->states.begin(), ctl->states.end(),
                                 [&](const AnimatorState& s) { return s.name == state; });
    ASSERT_NE(it, ctl->states.end()) << state;
    // A curve finds its part by path. rfind from position 0 is a starts-with test: "Body/X"
    // passes, "BodyX" and "X" do not.
    for (const TransformCurve& c : it->clip->curves)
      EXPECT_TRUE(c.path == "Body" || c.path == "LegL" || c.path == "LegR" ||
                  c.path.rfind("Body/", 0) == 0)
          << c.path;
  }
}

}  // namespace
}  // namespace ns::content
