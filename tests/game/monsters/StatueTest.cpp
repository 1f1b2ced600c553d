/*
 * Plays out the Statue's rules in a simulated room: it moves while unwatched, freezes under open
 * eyes, and puts off a kill or a vanishing until the player looks away. Tests call BuildPlayer and
 * then BuildStatue, which also makes the blink meter. The statue then appears after its pause
 * through Appear, or at once through a direct StartSearch. Step advances physics and frames in
 * small steps, and Put, Look and PlayerBlinking change who sees what in between. Table tests call
 * Restart to get a new scene for each case.
 */
#include <gtest/gtest.h>
#include <vector>

#include "engine/nav/Nav.h"
#include "game/monsters/BlinkMeter.h"
#include "game/monsters/StatueCntrl.h"
#include "game/player/PlayerTestScene.h"

namespace ns {
namespace {

using State = StatueCntrl::StatueAIState;

// The player's room with an open floor, the Statue (a 2 m column with check points in its head,
// a hand and a foot, each inside a ball of stone) and the blink meter.
class StatueScene : public test::PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    GameData::data->gameMode = 2;
    // The door callback is static and outlives a scene, so it is cleared both before and after
    // each test.
    StatueCntrl::doorLink = nullptr;
    std::vector<bool> walk(40 * 40, true);
    for (int i = 0; i < 40; ++i)
      walk[size_t(i)] = walk[size_t(39 * 40 + i)] = walk[size_t(i * 40)] =
          walk[size_t(i * 40 + 39)] = false;
    NavGrid::Build(40, 40, 1, {-20, 0, -20}, walk, 0.3f);
  }
  void TearDown() override {
    // A test's callback refers to that test's local variables, so it must not stay installed once
    // the test is over.
    StatueCntrl::doorLink = nullptr;
    PlayerScene::TearDown();
  }

  // Pause becomes chaseTimeoutRand, the range of the wait before an appearance; equal bounds make
  // the wait exact. GAME_UI must already exist, since its transform is used at once.
  StatueCntrl* BuildStatue(const std::vector<Vector3>& spawns, Vector2 pause = {0.1f, 0.1f}) {
    std::vector<Transform*> pts;
    for (const Vector3& p : spawns) {
      GameObject* g = GameObject::Create("Spawn");
      g->transform().SetPosition(p);
      pts.push_back(&g->transform());
    }
    GameObject* ui = GameObject::Find("GAME_UI");
    GameObject* m = GameObject::Create("BlinkMeter", &ui->transform());
    GameObject* obj = GameObject::Create("Meter", &m->transform());
    GameObject* panel = GameObject::Create("BlinkPanel", &m->transform());
    panel->SetActive(false);
    meter = m->AddComponent<BlinkMeter>();
    meter->obj = obj;
    meter->progressBar = obj->AddComponent<Image>();
    meter->timerTxt = GameObject::Create("Time", &obj->transform())->AddComponent<Text>();
    meter->blinkPanel = panel;
    // The meter starts hidden, so a test that finds it active knows that the chase switched it on.
    meter->obj->SetActive(false);

    // The callback fills in statue and trigger by reference and hands back the root. The statue is
    // wired up completely inside it, including the spawn points and the pause.
    GameObject::Instantiate([&] {
      GameObject* root = GameObject::Create("Statue");
      root->tag = "Statue";
      root->AddComponent<Rigidbody>();
      auto* agent = root->AddComponent<NavAgent>();
      // At 1000 m/s² one step of 0.02 s adds up to 20 m/s, so the chase speed of 25 m/s is reached
      // almost at once and distances can be worked out from speed and time.
      agent->acceleration = 1000;
      agent->angularSpeed = 720;
      trigger = root->AddComponent<BoxCollider>();
      trigger->isTrigger = true;
      trigger->center = {0, 1, 0};
      trigger->size = {1.2f, 2, 1.2f};
      GameObject* model = GameObject::Create("Model", &root->transform());
      auto* r = model->AddComponent<MeshRenderer>();
      r->mesh = std::make_shared<Mesh>();
      // Only the eight corners of the 0.6 x 2 x 0.6 m column are needed, because the mesh serves
      // to give the renderer its bounds.
      for (float x : {-0.3f, 0.3f})
        for (float y : {0.f, 2.f})
          for (float z : {-0.3f, 0.3f}) r->mesh->vertices.push_back({{x, y, z}});
      r->mesh->RecalculateBounds();
      auto* anim = model->AddComponent<Animator>();
      auto ctrl = std::make_shared<AnimatorController>();
      for (int i = 0; i < StatueCntrl::kPoseCount; ++i)
        ctrl->states.push_back({"Pose_" + std::to_string(i), Clip("pose", 0.05f), 1});
      ctrl->defaultState = "Pose_0";
      anim->controller = ctrl;
      statue = root->AddComponent<StatueCntrl>();
      for (Vector3 at : {Vector3(0, 1.8f, 0), Vector3(0.4f, 1, 0), Vector3(0, 0.2f, 0)}) {
        GameObject* cp = GameObject::Create("Check", &model->transform());
        cp->transform().SetLocalPosition(at);
        // A line to a check point ends inside the statue's own collider, and it still has to count
        // as clear: the plain view case expects so.
        cp->AddComponent<SphereCollider>()->radius = 0.15f;
        statue->raycastPoints.push_back(&cp->transform());
      }
      GameObject* jump = GameObject::Create("JumpscarePoint", &root->transform());
      jump->transform().SetLocalPosition({0, 1.8f, 0});
      statue->spawnPoints = pts;
      statue->model = model;
      statue->modelRenderer = r;
      statue->blobShadow = GameObject::Create("BlobShadow", &root->transform());
      statue->anim = anim;
      statue->walkAudio =
          GameObject::Create("Steps", &root->transform())->AddComponent<AudioSource>();
      statue->walkClips = {Sound("step0"), Sound("step1")};
      statue->killClips = {Sound("kill")};
      statue->jumpscarePoint = &jump->transform();
      statue->raycastLayerMask = LayerMask::Bit(0);
      statue->chaseTimeoutRand = pause;
      return root;
    });
    return statue;
  }
  static AudioClipPtr Sound(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->SetSamples(std::vector<float>(22050, 0.f));
    return c;
  }
  // Either state will do, since a clear line can turn Search into Chase very quickly. The limit of
  // 70 s covers the longest pause in these tests, 60 s.
  bool Appear() {
    return RunUntil(
        [&] { return statue->state() == State::Search || statue->state() == State::Chase; }, 70,
        0.02f);
  }
  void Put(Vector3 p) {
    // While the agent is enabled it governs the position, so it has to be moved by Warp. A hidden
    // statue has its agent off and is moved by its transform.
    if (statue->agent()->enabled())
      statue->agent()->Warp(p);
    else
      statue->transform()->SetPosition(p);
    Physics::SyncTransforms();
  }
  // A fresh scene for the next case of a table.
  void Restart() {
    // The pointers to the old statue, meter and trigger are stale from here until BuildStatue runs
    // again. Events are cleared last, so that nothing recorded while the scenes change counts for
    // the next case.
    TearDown();
    SetUp();
    events.clear();
  }
  void Step(int n = 1) { RunFrames(n, 0.02f); }
  bool Died() const { return !EventsOf("death").empty(); }
  std::vector<std::string> States() const {
    std::vector<std::string> out;
    for (auto& e : EventsOf("state"))
      if (e["object"] == "Statue") out.push_back(e["state"]);
    return out;
  }

  StatueCntrl* statue = nullptr;
  BlinkMeter* meter = nullptr;
  BoxCollider* trigger = nullptr;
};

class StatueModes : public StatueScene, public ::testing::WithParamInterface<int> {};

TEST_P(StatueModes, WakesOnlyInDontBlinkAndHardcoreAtTheFurthestPoint) {
  const int mode = GetParam();
  const bool wakes = mode == 2 || mode == 3;
  GameData::data->gameMode = mode;
  BuildPlayer();
  BuildStatue({{5, 0, 5}, {-12, 0, -12}, {12, 0, 12}}, {1, 1});
  // Without speed it stays on the spawn it chose, so its position can be compared after the 1 s
  // pause and the 0.2 s beyond it. Two spawns tie at about 17 m from the origin, and index 1
  // should win.
  statue->searchSpeed = statue->chaseSpeed = 0;
  Step();
  EXPECT_EQ(statue->state(), wakes ? State::Timeout : State::Disabled);
  EXPECT_FALSE(statue->model->activeSelf());
  EXPECT_FALSE(statue->agent()->enabled());
  RunSeconds(1.2f, 0.02f);
  EXPECT_EQ(StatueCntrl::Active, wakes);
  EXPECT_EQ(statue->model->activeSelf(), wakes);
  EXPECT_EQ(statue->blobShadow->activeSelf(), wakes);
  EXPECT_EQ(statue->agent()->enabled(), wakes);
  if (wakes) {
    EXPECT_NE(statue->state(), State::Disabled);
    EXPECT_NEAR(statue->trans()->position().x, -12, 0.2f);  // ties keep the lower index
    EXPECT_EQ(States().front(), "Timeout");
    EXPECT_EQ(States()[1], "Search");
  } else {
    EXPECT_TRUE(States().empty());
    EXPECT_FALSE(meter->obj->activeSelf());
  }
}
INSTANTIATE_TEST_SUITE_P(AllModes, StatueModes, ::testing::Values(0, 1, 2, 3, 4));

// Where it appears against where the camera looks and what stands between; judged at the very
// first physics step after the appearance, before any frame has computed a view volume.
TEST_F(StatueScene, WatchedMeansInViewAndInLineAndEyesOpen) {
  struct Case {
    const char* what;
    Vector3 at;
    bool cover, blinking;
    bool ray, look, stopped;
  } cases[] = {
      {"in plain view", {0, 0, 8}, false, false, true, true, true},
      {"in view but every check point behind a wall", {0, 0, 8}, true, false, false, true, false},
      {"just behind, a clear line but out of view", {0, 0, -4}, false, false, true, false, false},
      {"in plain view while the eyes are shut", {0, 0, 8}, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    BuildPlayer();
    // A pause of 100 s keeps the timer out of the way, so StartSearch below sets the exact moment
    // of the appearance.
    BuildStatue({c.at}, {100, 100});
    if (c.cover) Box("Cover", {0, 1.5f, 4}, {4, 3, 0.3f});
    Step();
    // Has to come before StartSearch, so that the very first check already knows whether the eyes
    // are shut.
    statue->PlayerBlinking(c.blinking);
    statue->StartSearch();
    Step();
    EXPECT_EQ(statue->isPlayerRaycast(), c.ray);
    EXPECT_EQ(statue->isPlayerLooking(), c.look);
    EXPECT_EQ(statue->frozen(), c.stopped);
    // Any clear line starts the chase, whether it is watched or not.
    EXPECT_EQ(statue->state(), c.ray ? State::Chase : State::Search);
    EXPECT_EQ(meter->obj->activeSelf(), c.ray);
    EXPECT_FLOAT_EQ(statue->agent()->speed, c.ray ? statue->chaseSpeed : statue->searchSpeed);
    // The flags are checked after one step, the sound and the velocity only after this second one.
    Step();
    EXPECT_EQ(statue->walkAudio->isPlaying(), !c.stopped) << "its steps sound while it moves";
    if (c.stopped) {
      EXPECT_NEAR(glm::length(statue->agent()->velocity()), 0, 1e-4f);
    }
  }
}

TEST_F(StatueScene, BlinkingLetsItRushAndOpenEyesStopItAgain) {
  BuildPlayer();
  BuildStatue({{0, 0, 15}});
  ASSERT_TRUE(Appear());
  Step();
  ASSERT_EQ(statue->state(), State::Chase);
  ASSERT_TRUE(statue->frozen());
  const Vector3 before = statue->trans()->position();
  statue->PlayerBlinking(true);
  RunSeconds(0.3f, 0.02f);
  EXPECT_FALSE(statue->frozen());
  // At 25 m/s, 0.3 s make 7.5 m; the limit of 5 leaves room for getting up to speed. Starting from
  // 15 m, it cannot reach the player in that time.
  EXPECT_GT(before.z - statue->trans()->position().z, 5.f) << "25 m/s for 0.3 s";
  statue->PlayerBlinking(false);
  Step();
  EXPECT_TRUE(statue->frozen());
  // The agent keeps its chase speed while frozen, so this value does not tell whether it is
  // standing still.
  EXPECT_FLOAT_EQ(statue->agent()->speed, statue->chaseSpeed);
}

TEST_F(StatueScene, PoseChangesOnlyWhileMovingAtMostEveryTwoSeconds) {
  BuildPlayer();
  BuildStatue({{0, 0, 10}}, {100, 100});
  Box("Cover", {0, 1.5f, 5}, {4, 3, 0.3f});
  // Keeps it behind the cover; if it walked around, it would come into view and freeze. It still
  // counts as moving, because that depends on not being watched.
  statue->searchSpeed = 0;
  Step();
  statue->StartSearch();
  std::vector<float> changes;
  // The time of the next change is followed instead of the pose's name, so a change is noticed
  // even if the same pose comes up twice.
  float seen = statue->nextPoseChangeTime();
  for (int i = 0; i < 325; ++i) {  // 6.5 s unwatched
    Step();
    if (statue->nextPoseChangeTime() != seen) {
      seen = statue->nextPoseChangeTime();
      changes.push_back(Time::time);
    }
  }
  // 325 steps of 0.02 s make 6.5 s, which holds changes at about 0, 2, 4 and 6 s; a fifth would
  // need 8 s.
  ASSERT_EQ(changes.size(), 4u);  // at once, then after 2, 4 and 6 s
  EXPECT_LT(changes[0], 0.1f + Time::time - 6.5f);
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_GE(changes[i] - changes[i - 1], statue->poseChangeDelay);
    // A change can come up to one step of 0.02 s late, hence the 0.03.
    EXPECT_LE(changes[i] - changes[i - 1], statue->poseChangeDelay + 0.03f);
  }
  // Watched, it keeps the last pose chosen, however long.
  GameObject::Find("Cover")->SetActive(false);
  Step();
  ASSERT_TRUE(statue->frozen());
  const std::string pose = statue->anim->currentState();
  const float next = statue->nextPoseChangeTime();
  RunSeconds(3.5f, 0.02f);  // short of the first forced blink
  EXPECT_EQ(statue->anim->currentState(), pose);
  EXPECT_EQ(statue->nextPoseChangeTime(), next);
}

// A touch kills only at the first step in which it is unwatched (or the eyes are shut);
// walking out of its reach before that clears the threat.
TEST_F(StatueScene, StaringAtItSurvivesTheTouchUntilTheLookAway) {
  for (bool leaveFirst : {false, true}) {
    SCOPED_TRACE(leaveFirst ? "left its reach first" : "stayed");
    Restart();
    BuildPlayer();
    BuildStatue({{0, 0, 6}});
    ASSERT_TRUE(Appear());
    Step();
    ASSERT_TRUE(statue->frozen());
    // With both speeds at 0, only Put brings it into reach and only the player can leave it again.
    statue->chaseSpeed = statue->searchSpeed = 0;
    // Its trigger is 1.2 m deep and now spans z from 0.2 to 1.4, which touches the player at the
    // origin.
    Put({0, 0, 0.8f});
    Step(2);
    ASSERT_TRUE(statue->killSheduled());
    RunSeconds(2, 0.02f);
    EXPECT_FALSE(Died()) << "watched the whole time";
    if (leaveFirst) {
      // The player backs away without turning, so the statue remains watched and the threat is
      // cleared by the distance alone.
      playerT->SetPosition({0, 0.05f, -5});
      Physics::SyncTransforms();
      Step(2);
      EXPECT_FALSE(statue->killSheduled());
    }
    Look(180, 0);
    Step(3);
    EXPECT_EQ(Died(), !leaveFirst);
    if (!leaveFirst) {
      EXPECT_EQ(EventsOf("death").front()["anim"], 1);
      EXPECT_EQ(statue->state(), State::Disabled);
      EXPECT_FALSE(statue->agent()->enabled());
      EXPECT_EQ(statue->anim->currentState(), "Pose_13");
      // It turned to the camera, on the level.
      const Vector3 to = cam->transform()->position() - statue->trans()->position();
      // A product above 0.99 allows about 8 degrees of error. The height is dropped from the
      // direction, since the camera is not level with the statue's root.
      EXPECT_GT(glm::dot(statue->trans()->forward(), Vec3::Normalized(Vector3(to.x, 0, to.z))),
                0.99f);
      EXPECT_TRUE(StatueCntrl::Active) << "the kill leaves the flag";
      RunSeconds(1, 0.02f);
      EXPECT_EQ(statue->state(), State::Disabled) << "final";
    }
  }
}

TEST_F(StatueScene, AChaseThatRanOutWaitsForTheLookAwayThenVanishes) {
  BuildPlayer();
  BuildStatue({{0, 0, 10}});
  // Set before the appearance so that the chase picks it up: equal bounds make it last exactly 0.5
  // s.
  statue->chaseTime = {0.5f, 0.5f};
  ASSERT_TRUE(Appear());
  // The first pause is over by now; the longer range applies to the next one and keeps the statue
  // from coming back during the checks.
  statue->chaseTimeoutRand = {30, 60};
  Step();
  ASSERT_EQ(statue->state(), State::Chase);
  // The chase time is over after 0.5 s, but being watched holds back the vanishing for the
  // remaining 2.5 s.
  RunSeconds(3, 0.02f);
  EXPECT_TRUE(statue->despawnSheduled());
  EXPECT_EQ(statue->state(), State::Chase);
  EXPECT_TRUE(statue->model->activeSelf());
  Look(180, 0);
  Step(2);
  EXPECT_EQ(statue->state(), State::Timeout);
  EXPECT_FALSE(statue->model->activeSelf());
  EXPECT_FALSE(statue->blobShadow->activeSelf());
  EXPECT_FALSE(StatueCntrl::Active);
  EXPECT_FALSE(meter->isActive());
  EXPECT_FALSE(meter->obj->activeSelf());
  EXPECT_TRUE(statue->IsInvoking("StartSearch"));
}

TEST_F(StatueScene, TeleportHidesItAtOnceAndStartsAFreshPause) {
  BuildPlayer();
  BuildStatue({{0, 0, 6}});
  ASSERT_TRUE(Appear());
  // Changed only after the appearance, so the first pause is short and the one after the teleport
  // is drawn from 30 to 60 s.
  statue->chaseTimeoutRand = {30, 60};
  Step();
  ASSERT_EQ(statue->state(), State::Chase);
  statue->chaseSpeed = statue->searchSpeed = 0;
  Put({0, 0, 0.8f});
  Step(2);
  ASSERT_TRUE(statue->killSheduled());
  statue->PlayerTeleported();
  EXPECT_EQ(statue->state(), State::Timeout);
  EXPECT_FALSE(statue->model->activeSelf());
  EXPECT_FALSE(StatueCntrl::Active);
  EXPECT_FALSE(statue->killSheduled()) << "a touch from before the teleport";
  const float gone = Time::time;
  Look(180, 0);  // the next appearance is unwatched: a stale touch would kill here
  ASSERT_TRUE(Appear());
  EXPECT_GE(Time::time - gone, 30.f - 0.05f);
  EXPECT_LE(Time::time - gone, 60.f + 0.05f);
  Step(3);
  EXPECT_FALSE(Died());
}

TEST_F(StatueScene, TeleportOutsideAChaseChangesNothing) {
  BuildPlayer();
  BuildStatue({{0, 0, 10}}, {1, 1});
  const float built = Time::time;
  // The wall keeps the statue in Search after it appears. With a clear line it would go over to
  // Chase, where a teleport does hide it.
  Box("Cover", {0, 1.5f, 5}, {4, 3, 0.3f});
  Step();
  statue->PlayerTeleported();
  EXPECT_EQ(statue->state(), State::Timeout);
  ASSERT_TRUE(Appear());
  // Had the teleport started a new pause, the appearance would come later than 1 s after the build
  // only by a step or so; the state checks around it carry the rest.
  EXPECT_NEAR(Time::time - built, 1, 0.1f) << "the pause already running goes on";
  statue->PlayerTeleported();
  EXPECT_EQ(statue->state(), State::Search);
  EXPECT_TRUE(statue->model->activeSelf());
}

TEST_F(StatueScene, OpensTheDoorsItMeetsAndNeverShutsThem) {
  std::vector<bool> calls;
  // Each call is noted with its open flag, so a call to shut the door would show up as a false in
  // the list.
  StatueCntrl::doorLink = [&](Collider&, Transform* sender, bool open) {
    EXPECT_EQ(sender, statue->trans());
    calls.push_back(open);
  };
  BuildPlayer();
  BuildStatue({{0, 0, -10}}, {1, 1});
  GameObject* zone = Box("Doorway", {6, 1, 6}, {1.5f, 2, 1.5f}, 0, "Door")->gameObject();
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  // These steps and the three below take 0.16 s, well within the 1 s pause, so the statue is still
  // hidden when it is put in the doorway.
  Step(5);
  Put({6, 0, 6});  // hidden, waiting: it touches nothing
  Step(3);
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(Appear());
  // Starts from outside the doorway, so that the next Put is a real entry and the one after it a
  // real exit. Entering has to give one true and leaving nothing.
  Put({0, 0, -10});
  Step(2);
  Put({6, 0, 6});
  Step(2);
  Put({-6, 0, -6});
  Step(2);
  EXPECT_EQ(calls, std::vector<bool>{true});
}

}  // namespace
}  // namespace ns
