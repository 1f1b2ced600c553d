#include <gtest/gtest.h>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "game/effects/FullscreenDistortionEffect.h"
#include "game/effects/VHSOverlay.h"
#include "game/monsters/DistortionTrigger.h"
#include "game/monsters/NullZoneTrigger.h"
#include "game/monsters/SmokeFXCntrl.h"
#include "game/monsters/SmokeFXTrigger.h"
#include "game/monsters/TeleportationTrigger.h"
#include "game/monsters/TheShadowCntrl.h"
#include "game/player/PlayerTestScene.h"

namespace ns {
namespace {

// The player's room with the level manager's sound, the tape overlay, and room for the
// hazards that each test places. The player is moved by setting its position, as walking
// would: the triggers see it at the next physics step.
class Hazards : public test::PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    VHSEffect::ResetToStock();
    FullscreenDistortionEffect::TargetAmplitude = 0;
  }
  void TearDown() override {
    PlayerScene::TearDown();
    VHSEffect::ResetToStock();
  }
  void Build() {
    GameObject* go = GameObject::Create("GameManager");
    manager = go->AddComponent<GameManager>();
    manager->sfx = GameObject::Create("Sfx")->AddComponent<AudioSource>();
    overlay = GameObject::Create("Overlay")->AddComponent<VHSOverlay>();
    BuildPlayer();
  }
  static AudioClipPtr Sound(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->SetSamples(std::vector<float>(2205, 0.f));
    return c;
  }
  static BoxCollider* Zone(const std::string& name, Vector3 at, Vector3 size = {2, 2.4f, 2}) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->center = {0, 1.2f, 0};
    box->size = size;
    return box;
  }
  SmokeFXCntrl* Smoke() {
    GameObject* go = GameObject::Create("SmokeFX");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->duration = ps->startLifetime = 2;
    ps->rateOverTime = 20;
    go->AddComponent<AudioSource>()->clip = Sound("hiss");
    go->GetComponent<AudioSource>()->loop = true;
    auto* c = go->AddComponent<SmokeFXCntrl>();
    c->burstClip = Sound("burst");
    return c;
  }
  // A pipe whose burst lets out a gas zone of its own (switched off until then).
  struct Pipe {
    SmokeFXTrigger* trigger;
    DistortionTrigger* gas;
  };
  Pipe MakePipe(int id, Vector3 at, Color color, bool withGas = true) {
    auto* t = Zone("Pipe" + std::to_string(id), at)->gameObject()->AddComponent<SmokeFXTrigger>();
    t->posId = id;
    t->fxColor = color;
    t->dangerSubtitle = withGas;
    GameObject* fx = GameObject::Create("FxPos" + std::to_string(id));
    fx->transform().SetPosition(at + Vector3(0, 2.8f, 0));
    t->fxPos = &fx->transform();
    DistortionTrigger* gas = nullptr;
    if (withGas) {
      gas = Gas("Gas" + std::to_string(id), at);
      t->distortionTrigger = gas->gameObject();
      gas->gameObject()->SetActive(false);
    }
    return {t, gas};
  }
  DistortionTrigger* Gas(const std::string& name, Vector3 at) {
    auto* d = Zone(name, at, {3, 2.4f, 3})->gameObject()->AddComponent<DistortionTrigger>();
    d->coughClip = Sound("cough");
    return d;
  }
  void Walk(Vector3 to) {
    playerT->SetPosition(to + Vector3(0, 0.05f, 0));
    RunFrames(3, 0.02f);
  }
  RecordingMixer& mixer() { return static_cast<RecordingMixer&>(AudioMixer::Current()); }
  std::vector<std::string> HazardActions(const std::string& kind) const {
    std::vector<std::string> out;
    for (auto& e : EventsOf("hazard"))
      if (e.value("kind", "") == kind) out.push_back(e.value("action", ""));
    return out;
  }
  int Pipes() const { return GameData::data->pipesBurstedCount; }

  GameManager* manager = nullptr;
  VHSOverlay* overlay = nullptr;
};

const Vector3 kA{8, 0, 0}, kB{-8, 0, 0}, kAway{0, 0, 10};

TEST_F(Hazards, APipeBurstsInItsColourAndASecondPipeTakesTheSmokeAndSwitchesTheFirstGasOff) {
  Build();
  SmokeFXCntrl* smoke = Smoke();
  const Color green(0.7f, 0.8f, 0.3f, 0.6f), white(0.9f, 0.9f, 0.9f, 0.5f);
  Pipe a = MakePipe(1, kA, green), b = MakePipe(2, kB, white);
  RunFrames(2, 0.02f);
  EXPECT_FALSE(smoke->particles()->IsAlive()) << "no smoke before the first burst";

  Walk(kA);
  EXPECT_EQ(SmokeFXCntrl::PosId, 1);
  EXPECT_EQ(smoke->activeTrigger, a.trigger);
  EXPECT_NEAR(Vec3::Distance(smoke->transform()->position(), a.trigger->fxPos->position()), 0,
              1e-4f);
  EXPECT_EQ(smoke->particles()->startColor, green);
  // Already billowing, not a first puff.
  EXPECT_GT(smoke->particles()->particleCount(), 30);
  EXPECT_TRUE(smoke->audio()->isPlaying());
  EXPECT_TRUE(mixer().Heard("burst", "SmokeFX"));
  EXPECT_TRUE(a.gas->gameObject()->activeSelf());
  ASSERT_FALSE(Subtitles().empty());
  EXPECT_EQ(Subtitles().back(), "I better not breathe this for long...");
  EXPECT_TRUE(EventsOf("subtitle").back().value("important", false));
  EXPECT_EQ(Pipes(), 1);

  Walk(kB);
  EXPECT_EQ(SmokeFXCntrl::PosId, 2);
  EXPECT_EQ(smoke->particles()->startColor, white);
  EXPECT_NEAR(Vec3::Distance(smoke->transform()->position(), b.trigger->fxPos->position()), 0,
              1e-4f);
  EXPECT_FALSE(a.gas->gameObject()->activeSelf()) << "the first pipe's gas goes off";
  EXPECT_TRUE(b.gas->gameObject()->activeSelf());
  EXPECT_EQ(mixer().CountPlays("hiss"), 1) << "the hiss started once and went on";

  // Back into the first: it bursts there again.
  Walk(kA);
  EXPECT_EQ(SmokeFXCntrl::PosId, 1);
  EXPECT_EQ(smoke->particles()->startColor, green);
  EXPECT_TRUE(a.gas->gameObject()->activeSelf());
  EXPECT_FALSE(b.gas->gameObject()->activeSelf());
  EXPECT_EQ(Pipes(), 3);
  EXPECT_EQ(HazardActions("pipe"), (std::vector<std::string>{"burst", "burst", "burst"}));
}

TEST_F(Hazards, TheBurstingPipeOnlyCountsAndSwitchesItsGasOn) {
  Build();
  SmokeFXCntrl* smoke = Smoke();
  Pipe a = MakePipe(1, kA, Color(1, 0, 0, 1));
  Walk(kA);
  Walk(kAway);
  const int bursts = mixer().CountPlays("burst");
  const size_t lines = Subtitles().size();
  // Its gas was switched off meanwhile (by hand here): the entry switches it on again.
  a.gas->gameObject()->SetActive(false);
  Walk(kA);
  EXPECT_EQ(Pipes(), 2);
  EXPECT_TRUE(a.gas->gameObject()->activeSelf());
  EXPECT_EQ(mixer().CountPlays("burst"), bursts);
  EXPECT_EQ(Subtitles().size(), lines);
  EXPECT_EQ(smoke->activeTrigger, a.trigger);
  EXPECT_EQ(HazardActions("pipe"), (std::vector<std::string>{"burst", "enter"}));
}

TEST_F(Hazards, WithoutTheSmokeAPipeStillCountsAndLetsItsGasOut) {
  Build();
  Pipe a = MakePipe(1, kA, Color(1, 0, 0, 1));
  Walk(kA);
  EXPECT_EQ(Pipes(), 1);
  EXPECT_TRUE(a.gas->gameObject()->activeSelf());
  EXPECT_EQ(SmokeFXCntrl::PosId, -1);
}

// After a death and a retry the level's smoke is a new one that has burst nowhere: the pipe
// that burst last in the previous level bursts again on its first entry, smoke, hiss and
// warning with its gas, instead of letting the gas out unseen.
TEST_F(Hazards, AfterARetryTheLastPipeOfThePreviousLevelBurstsOnItsFirstEntry) {
  Build();
  SmokeFXCntrl* first = Smoke();
  MakePipe(1, kA, Color(1, 0, 0, 1));
  Walk(kA);
  ASSERT_EQ(SmokeFXCntrl::PosId, 1);
  Walk(kAway);
  // The scene loads again: a new smoke object takes the old one's place.
  DestroyImmediate(first->gameObject());
  SmokeFXCntrl* smoke = Smoke();
  EXPECT_EQ(SmokeFXCntrl::Instance, smoke);
  EXPECT_EQ(SmokeFXCntrl::PosId, -1);
  const size_t lines = Subtitles().size();
  Walk(kA);
  EXPECT_EQ(SmokeFXCntrl::PosId, 1);
  EXPECT_TRUE(smoke->particles()->IsAlive());
  EXPECT_TRUE(smoke->audio()->isPlaying());
  EXPECT_EQ(Subtitles().size(), lines + 1);
}

TEST_F(Hazards, GasCoughsAtHalfTheKillTimeKillsAtItAndSteppingOutStartsTheCountAgain) {
  Build();
  DistortionTrigger* gas = Gas("Gas", kA);
  // Seconds from the latest entry to the latest event of this action.
  auto since = [&](const char* action) {
    double entered = -1, at = -1;
    for (auto& e : EventsOf("hazard")) {
      if (e.value("action", "") == "enter") entered = e.value("t", 0.0);
      if (e.value("action", "") == action) at = e.value("t", 0.0);
    }
    return at - entered;
  };
  Walk(kA);
  EXPECT_TRUE(gas->playerInside);
  EXPECT_FLOAT_EQ(FullscreenDistortionEffect::TargetAmplitude, 0.02f);
  ASSERT_TRUE(RunUntil([&] { return gas->coughPlayed; }, 3, 0.02f));
  EXPECT_NEAR(since("cough"), 2.5, 0.03);
  EXPECT_TRUE(mixer().Heard("cough", "Sfx"));
  // Out at 4.9 s, and back in: the lungs start from zero, with a new cough.
  ASSERT_TRUE(RunUntil([&] { return gas->timer >= 4.88f; }, 3, 0.02f));
  Walk(kAway);
  EXPECT_FALSE(gas->playerInside);
  EXPECT_EQ(gas->timer, 0);
  EXPECT_EQ(FullscreenDistortionEffect::TargetAmplitude, 0);
  EXPECT_FALSE(player->IsDead());
  Walk(kA);
  ASSERT_TRUE(RunUntil([&] { return player->IsDead(); }, 6, 0.02f));
  EXPECT_NEAR(since("kill"), 5, 0.03);
  EXPECT_EQ(mixer().CountPlays("cough"), 2);
  ASSERT_EQ(EventsOf("death").size(), 1u);
  EXPECT_EQ(EventsOf("death")[0].value("anim", -1), 2);
  EXPECT_FALSE(EventsOf("death")[0].value("jumpscare", true));
  // Inert from then on.
  EXPECT_TRUE(gas->hasKilled);
  const float t = gas->timer;
  RunSeconds(1, 0.02f);
  EXPECT_EQ(gas->timer, t);
  EXPECT_EQ(HazardActions("gas"),
            (std::vector<std::string>{"enter", "cough", "leave", "enter", "cough", "kill"}));
}

TEST_F(Hazards, GasSwitchedOffAroundThePlayerLetsThePictureSettleAndStopsCounting) {
  Build();
  DistortionTrigger* gas = Gas("Gas", kA);
  Walk(kA);
  RunSeconds(2, 0.02f);
  gas->gameObject()->SetActive(false);
  EXPECT_FALSE(gas->playerInside);
  EXPECT_EQ(FullscreenDistortionEffect::TargetAmplitude, 0);
  // On again with the player still in it: a fresh entry.
  gas->gameObject()->SetActive(true);
  RunFrames(3, 0.02f);
  EXPECT_TRUE(gas->playerInside);
  EXPECT_LT(gas->timer, 0.1f);
  RunSeconds(4.8f, 0.02f);
  EXPECT_FALSE(player->IsDead());
}

TEST_F(Hazards, ANullZoneGlitchesEveryVisitButSoundsOnlyOnceIn30Seconds) {
  Build();
  auto* zone = Zone("NullZone", kA)->gameObject()->AddComponent<NullZoneTrigger>();
  zone->audioEffect = Sound("null_zone");
  Walk(kA);
  RunSeconds(1, 0.02f);
  EXPECT_TRUE(overlay->IsGlitching());
  RunSeconds(20, 0.02f);
  EXPECT_TRUE(overlay->IsGlitching()) << "for as long as the player stays";
  Walk(kAway);
  RunSeconds(0.2f, 0.02f);
  EXPECT_FALSE(overlay->IsGlitching());
  // Back within 30 s of the first sound: a glitch, no sound.
  Walk(kA);
  RunSeconds(0.2f, 0.02f);
  EXPECT_TRUE(overlay->IsGlitching());
  EXPECT_EQ(mixer().CountPlays("null_zone"), 1);
  Walk(kAway);
  RunSeconds(9, 0.02f);
  Walk(kA);
  EXPECT_EQ(mixer().CountPlays("null_zone"), 2);
  std::vector<bool> sounds;
  for (auto& e : EventsOf("hazard"))
    if (e.value("action", "") == "enter") sounds.push_back(e.value("sound", false));
  EXPECT_EQ(sounds, (std::vector<bool>{true, false, true}));
}

TEST_F(Hazards, ATeleporterSendsThePlayerToOneOfItsTargetsAndCountsIt) {
  Build();
  auto* tp = Zone("Teleporter", kA)->gameObject()->AddComponent<TeleportationTrigger>();
  std::vector<Vector3> targets = {{-12, 0.05f, 12}, {12, 0.05f, -12}};
  for (size_t i = 0; i < targets.size(); ++i) {
    GameObject* t = GameObject::Create("T" + std::to_string(i));
    t->transform().SetPositionAndRotation(targets[i], Quat::Euler(0, 90, 0));
    tp->tPoints.push_back(&t->transform());
  }
  // Something else walking in is not sent anywhere.
  Box("Crate", kA + Vector3(0, 0.5f, 0), Vector3(0.5f));
  RunFrames(3, 0.02f);
  EXPECT_TRUE(EventsOf("teleport").empty());
  Walk(kA);
  ASSERT_TRUE(RunUntil([&] { return !EventsOf("teleport").empty(); }, 3, 0.02f));
  EXPECT_EQ(GameData::data->nullZonesUsedCount, 1);
  const Vector3 p = playerT->position();
  EXPECT_TRUE(Vec3::Distance(p, targets[0]) < 0.1f || Vec3::Distance(p, targets[1]) < 0.1f);
  EXPECT_NEAR(player->CamX(), 90, 0.5f);
  EXPECT_EQ(HazardActions("teleporter"), std::vector<std::string>{"teleport"});
}

class ShadowCases : public Hazards {
 protected:
  TheShadowCntrl* MakeShadow(std::vector<Vector3> places) {
    GameObject* go = GameObject::Create("TheShadow");
    auto* s = go->AddComponent<TheShadowCntrl>();
    for (size_t i = 0; i < places.size(); ++i) {
      GameObject* p = GameObject::Create("Place" + std::to_string(i));
      p->transform().SetPositionAndRotation(places[i], Quat::Euler(0, 45.f * float(i), 0));
      s->shadowPositions.push_back(&p->transform());
    }
    return s;
  }
  int Moves() const {
    int n = 0;
    for (const auto& a : HazardActions("shadow")) n += a == "moved";
    return n;
  }
};

TEST_F(ShadowCases, WithThePlayerWithinTenMetresItNeverMovesHoweverOftenItTries) {
  Build();
  // Three places, the first 9.5 m from the player (straight line, height counts).
  TheShadowCntrl* s = MakeShadow({{9.5f, 0, 0}, {-15, 0, 15}, {15, 0, -15}});
  const std::vector<Transform*> all = s->shadowPositions;
  s->shadowPositions = {all[0]};
  RunFrames(2, 0.02f);
  ASSERT_EQ(Moves(), 1) << "it takes a place when it starts";
  // Now it has three places to go, and tries every frame: none while the player is near.
  s->shadowPositions = all;
  RunSeconds(10, 0.02f);
  EXPECT_EQ(Moves(), 1);
  EXPECT_EQ(s->place(), 0);
  // Further off than 10 m: it moves at the next try, and keeps moving.
  playerT->SetPosition({-3, 0.05f, 0});
  RunFrames(3, 0.02f);
  EXPECT_GT(Moves(), 1);
}

TEST_F(ShadowCases, ItWaitsARandomTimeWithinItsRangeBetweenTries) {
  Build();
  playerT->SetPosition({0, 0.05f, -18});
  TheShadowCntrl* s = MakeShadow({{15, 0, 15}, {-15, 0, 15}});
  s->randomTeleportTime = {2, 3};
  RunFrames(1, 0.02f);
  ASSERT_EQ(Moves(), 1);
  RunSeconds(1.9f, 0.02f);
  EXPECT_EQ(Moves(), 1);
  RunSeconds(30, 0.02f);
  // One try every 2 to 3 seconds, each a move (the player is far from both places).
  EXPECT_GE(Moves(), 1 + 10);
  EXPECT_LE(Moves(), 1 + 16);
  const Vector3 p = s->transform()->position();
  EXPECT_TRUE(Vec3::Distance(p, {15, 0, 15}) < 1e-4f || Vec3::Distance(p, {-15, 0, 15}) < 1e-4f);
}

}  // namespace
}  // namespace ns
