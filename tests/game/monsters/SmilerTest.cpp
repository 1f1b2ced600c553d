/*
 * Puts the Smiler through its states on a small hand-made nav grid: waking, patrolling, hearing,
 * chasing, fleeing, searching a cabinet, passing doors and killing. A base fixture supplies the
 * room, the walls and a wired Smiler, and a derived one adds the cabinet. Order matters: the
 * player and the obstacles come first, because BuildSmiler builds the grid from the cells they
 * leave, and Activate then runs frames until the Smiler is awake. Many tests set visionDistance to
 * 0 so that sight cannot change the state behind their back. Outcomes are read from the state, the
 * nav agent and the recorded events.
 */
#include <gtest/gtest.h>
#include <vector>

#include "engine/nav/Nav.h"
#include "game/monsters/SmilerAnimHelper.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/player/PlayerTestScene.h"

namespace ns {
namespace {

using AIState = SmilerCntrl::AIState;

// The player's room (40 x 40 m around the origin) with extra walls, its nav grid of 1 m cells
// built by hand, and the Smiler.
class SmilerScene : public test::PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    GameData::data->gameMode = 1;
    // doorLink is static and may hold a lambda that refers to a test's locals, so it is cleared
    // before and after each test.
    SmilerCntrl::doorLink = nullptr;
    walk.assign(40 * 40, true);
    // Closes the outer ring of cells: first row, last row, first column and last column.
    for (int i = 0; i < 40; ++i)
      walk[i] = walk[39 * 40 + i] = walk[i * 40] = walk[i * 40 + 39] = false;
  }
  void TearDown() override {
    // Cleared before the scene is taken down, so that nothing destroyed there can call a lambda
    // whose locals are gone.
    SmilerCntrl::doorLink = nullptr;
    PlayerScene::TearDown();
  }

  // A wall box; its cells leave the walkable area.
  void Wall(Vector3 center, Vector3 size) {
    Box("Wall", center, size);
    for (int z = 0; z < 40; ++z)
      for (int x = 0; x < 40; ++x) {
        // Cell x covers the metre from x - 20 to x - 19 in the world, and z likewise. A cell is
        // closed when the box overlaps it at all; merely touching its edge leaves it open. A wall
        // 1 m deep around z = 0 spans -0.5 to 0.5 and closes rows 19 and 20. Height plays no part.
        float cx0 = x - 20.f, cz0 = z - 20.f;
        if (cx0 < center.x + size.x / 2 && cx0 + 1 > center.x - size.x / 2 &&
            cz0 < center.z + size.z / 2 && cz0 + 1 > center.z - size.z / 2)
          walk[z * 40 + x] = false;
      }
  }
  // The origin is the room's corner, matching the cell positions used in Wall. BuildSmiler calls
  // this, so walls and cabinets must have cut their cells by then.
  void BuildNav() { NavGrid::Build(40, 40, 1, {-20, 0, -20}, walk, 0.4f); }

  // Builds the grid, one path point per position and the Smiler itself. The points keep their
  // order, so pathPointId() is an index into the caller's list.
  SmilerCntrl* BuildSmiler(const std::vector<Vector3>& points, float activateTime = 0.1f) {
    BuildNav();
    std::vector<Transform*> pts;
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject* p = GameObject::Create("Point" + std::to_string(i));
      p->transform().SetPosition(points[i]);
      pts.push_back(&p->transform());
    }
    GameObject::Instantiate([&] {
      GameObject* root = GameObject::Create("Smiler");
      auto* agent = root->AddComponent<NavAgent>();
      agent->acceleration = 30;
      agent->angularSpeed = 720;
      root->AddComponent<AudioSource>();
      volume = root->AddComponent<BoxCollider>();
      // The contact volume, reaching 0.8 m to each side. Tests that depend on contact resize it
      // after the build.
      volume->isTrigger = true;
      volume->center = {0, 1, 0};
      volume->size = {1.6f, 2, 1.6f};
      GameObject* model = GameObject::Create("Model", &root->transform());
      auto* anim = model->AddComponent<Animator>();
      auto ctrl = std::make_shared<AnimatorController>();
      // The walk clip carries the StepSound event that the footstep test depends on.
      ctrl->states = {{"idle", Clip("idle", 1, "", true)},
                      {"walk", Clip("walk", 0.5f, "StepSound", true)},
                      {"Attack", Clip("attack", 1)}};
      // No transition leads to Attack: IsWalking switches between idle and walk alone, so the kill
      // has to start Attack by name.
      ctrl->transitions = {{"idle", "walk", "IsWalking", true},
                           {"walk", "idle", "IsWalking", false}};
      ctrl->defaultState = "idle";
      anim->controller = ctrl;
      model->AddComponent<SmilerAnimHelper>();
      GameObject* shadow = GameObject::Create("BlobShadow", &root->transform());
      GameObject* jump = GameObject::Create("JumpscarePoint", &root->transform());
      jump->transform().SetLocalPosition({0, 1.6f, 0});
      GameObject* steps = GameObject::Create("Steps", &root->transform());
      smiler = root->AddComponent<SmilerCntrl>();
      smiler->pathPoints = pts;
      smiler->model = model;
      smiler->blobShadow = shadow;
      smiler->anim = anim;
      smiler->walkAudio = steps->AddComponent<AudioSource>();
      smiler->jumpscarePoint = &jump->transform();
      smiler->activateTime = activateTime;
      smiler->chaseClip = Sound("chase");
      smiler->idleClip = Sound("idle");
      smiler->jumpscareClip = Sound("jumpscare");
      smiler->stepClips = {Sound("step0"), Sound("step1")};
      return root;
    });
    return smiler;
  }
  // A short silent clip. The tests tell sounds apart by name, so the samples do not matter.
  static AudioClipPtr Sound(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->SetSamples(std::vector<float>(4410, 0.f));
    return c;
  }
  // Gives the Smiler up to 3 s to leave Disabled and returns false if it does not, which is why
  // callers wrap it in ASSERT_TRUE.
  bool Activate() {
    return RunUntil([&] { return smiler->state() != AIState::Disabled; }, 3, 0.02f);
  }
  void PlacePlayer(Vector3 p) {
    playerT->SetPosition(p);
    // Makes the move visible to physics queries straight away instead of at the next step.
    Physics::SyncTransforms();
  }
  Transform* Marker(Vector3 p) {
    GameObject* g = GameObject::Create("Sound");
    g->transform().SetPosition(p);
    return &g->transform();
  }
  // Reads the recorded events, so a test that runs several cases has to clear them between cases.
  bool Died() const { return !EventsOf("death").empty(); }

  // One flag per 1 m cell, row by row: index z * 40 + x, true where the Smiler may walk.
  std::vector<bool> walk;
  SmilerCntrl* smiler = nullptr;
  BoxCollider* volume = nullptr;
};

class SmilerModes : public SmilerScene, public ::testing::WithParamInterface<int> {};

// The modes that keep it asleep matter as much as the others: there neither a sound nor ForceChase
// may wake it, and the agent stays off.
TEST_P(SmilerModes, WakesOnlyInClassicAndHardcore) {
  const int mode = GetParam();
  const bool wakes = mode == 1 || mode == 3;
  GameData::data->gameMode = mode;
  BuildPlayer();
  BuildSmiler({{10, 0, 10}, {-10, 0, 10}}, 1);
  smiler->visionDistance = 0;  // blind: only the calls below may change the state
  // activateTime is 1 s here, so at 0.5 s it is still hidden in every mode; the next second passes
  // the mark.
  RunSeconds(0.5f, 0.02f);
  EXPECT_FALSE(smiler->model->activeSelf());
  EXPECT_FALSE(SmilerCntrl::Active);
  RunSeconds(1, 0.02f);
  EXPECT_EQ(SmilerCntrl::Active, wakes);
  EXPECT_EQ(smiler->model->activeSelf(), wakes);
  EXPECT_EQ(smiler->blobShadow->activeSelf(), wakes);
  // Within the 30 m of hearing from either path point: about 1.4 m from the first and 19 m from
  // the second.
  smiler->SoundReaction(Marker({9, 0, 9}), true);
  EXPECT_EQ(smiler->state(), wakes ? AIState::Alerted : AIState::Disabled);
  smiler->ForceChase();
  EXPECT_EQ(smiler->state(), wakes ? AIState::Chase : AIState::Disabled);
  // ForceChase also locks the state, but not on a Smiler that never woke.
  EXPECT_EQ(smiler->stateLocked(), wakes);
  EXPECT_EQ(smiler->agent()->enabled(), wakes);
}
INSTANTIATE_TEST_SUITE_P(AllModes, SmilerModes, ::testing::Values(0, 1, 2, 3, 4));

TEST_F(SmilerScene, SpawnsAtFurthestPointLowerIndexOnTieHeightIgnored) {
  BuildPlayer();
  // Point 0 is 40 m up yet just 1.4 m from the room's centre on the ground, so it would win if
  // height counted. The other three tie at about 21.2 m, and index 1 is the lowest of them.
  smiler = BuildSmiler({{1, 40, 1}, {15, 0, 15}, {-15, 0, 15}, {15, 0, -15}});
  smiler->visionDistance = 0;
  ASSERT_TRUE(Activate());
  Vector3 p = smiler->trans()->position();
  EXPECT_NEAR(p.x, 15, 0.2f);
  EXPECT_NEAR(p.z, 15, 0.2f);
  EXPECT_EQ(smiler->GetFurthestPoint(playerT), 1);
  EXPECT_EQ(smiler->state(), AIState::Patrolling);
  auto states = EventsOf("state");
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states[0]["object"], "Smiler");
  EXPECT_EQ(states[0]["state"], "Patrolling");
}

TEST_F(SmilerScene, PatrolPicksAreNeverTheCurrentPoint) {
  // A draw that hits the current point moves on to the next index and wraps round: 2 of 3 becomes
  // 0, and 1 of 3 becomes 2. Other draws stand. A count of 1 leaves just index 0, and a current of
  // -1 matches no draw.
  struct Case {
    int draw, current, count, expected;
  } cases[] = {{2, 2, 3, 0}, {1, 1, 3, 2}, {0, 1, 3, 0}, {0, 0, 1, 0}, {1, -1, 2, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(SmilerCntrl::NextPatrolIndex(c.draw, c.current, c.count), c.expected)
        << c.draw << " " << c.current << " " << c.count;

  // With two points the patrol alternates between them; with one it keeps to it.
  BuildPlayer();
  smiler = BuildSmiler({{10, 0, 10}, {-10, 0, 10}});
  smiler->visionDistance = 0;
  ASSERT_TRUE(Activate());
  std::vector<int> picks{smiler->pathPointId()};
  // Each change into Patrolling brings a new pick, so the index is noted on that frame alone. The
  // cap of 3000 frames is 60 s of game time.
  for (int i = 0; i < 3000 && picks.size() < 5; ++i) {
    AIState before = smiler->state();
    RunFrames(1, 0.02f);
    if (before != AIState::Patrolling && smiler->state() == AIState::Patrolling)
      picks.push_back(smiler->pathPointId());
  }
  ASSERT_GE(picks.size(), 5u);
  for (size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]);
}

TEST_F(SmilerScene, SinglePathPointTakesEveryPatrol) {
  BuildPlayer();
  smiler = BuildSmiler({{10, 0, 10}});
  smiler->visionDistance = 0;
  ASSERT_TRUE(Activate());
  int waits = 0;
  // Six seconds. The only point is also where it spawns, so each patrol arrives almost at once and
  // waiting follows.
  for (int i = 0; i < 300; ++i) {
    RunFrames(1, 0.02f);
    EXPECT_EQ(smiler->pathPointId(), 0);
    if (smiler->state() == AIState::Waiting) ++waits;
  }
  EXPECT_GT(waits, 0);
  EXPECT_GE(EventsOf("state").size(), 4u);  // Patrolling and Waiting, round and round
}

TEST_F(SmilerScene, HearsLeversWithin30MetresIn3DAndAlarmsAtAnyDistance) {
  BuildPlayer();
  smiler = BuildSmiler({{-15, 0, 15}});
  smiler->visionDistance = 0;
  ASSERT_TRUE(Activate());
  Vector3 s = smiler->trans()->position();
  // 25 m across but 17 m up: 30.2 m away, not heard.
  smiler->SoundReaction(Marker(s + Vector3(25, 17, 0)), true);
  EXPECT_NE(smiler->state(), AIState::Alerted);
  // About 26.9 m away, inside the limit. The offsets start from the Smiler's own position, so the
  // distances hold wherever it woke.
  Transform* near = Marker(s + Vector3(25, 0, -10));
  smiler->SoundReaction(near, true);
  EXPECT_EQ(smiler->state(), AIState::Alerted);
  EXPECT_NEAR(Vec3::Distance(smiler->agent()->destination(), near->position()), 0, 1e-4f);
  // The state change also sets the speed that belongs to it.
  EXPECT_EQ(smiler->agentSpeed(), smiler->alertedSpeed);
  // A camera alarm far beyond hearing: heard, and it re-targets an alerted Smiler.
  Transform* camera = Marker(s + Vector3(500, 0, 0));
  // The second argument false lifts the distance limit.
  smiler->SoundReaction(camera, false);
  EXPECT_EQ(smiler->state(), AIState::Alerted);
  // The agent keeps the destination exactly as given, although it lies far outside the grid.
  EXPECT_EQ(smiler->agent()->destination(), camera->position());
  // Walks to the sound and waits there (the far one is off the grid: its nearest point).
  Transform* close = Marker({0, 0, 15});
  smiler->SoundReaction(close, true);
  EXPECT_TRUE(RunUntil([&] { return smiler->state() == AIState::Waiting; }, 10, 0.02f));
  EXPECT_LT(Vec3::Distance(smiler->trans()->position(), close->position()), 0.6f);
}

TEST_F(SmilerScene, SoundsChangeNothingInChaseOrFlight) {
  BuildPlayer();
  smiler = BuildSmiler({{-15, 0, 15}, {15, 0, -15}});
  smiler->visionDistance = 0;
  ASSERT_TRUE(Activate());
  for (AIState st : {AIState::Chase, AIState::FleeAway}) {
    smiler->ChangeState(st, false);
    // One frame lets the new state choose its own destination before it is noted for the
    // comparison.
    RunFrames(1, 0.02f);
    Vector3 dest = smiler->agent()->destination();
    // The strongest cases of both kinds: a limited sound 1 m away, then an alarm with no limit.
    smiler->SoundReaction(Marker(smiler->trans()->position() + Vector3(1, 0, 0)), true);
    smiler->SoundReaction(Marker({0, 0, 0}), false);
    EXPECT_EQ(smiler->state(), st);
    EXPECT_EQ(smiler->agent()->destination(), dest);
  }
}

TEST_F(SmilerScene, ForcedChaseOutlivesTimerIgnoresFleeAndStillKills) {
  BuildPlayer();
  smiler = BuildSmiler({{-15, 0, 15}, {15, 0, 15}});
  smiler->visionDistance = 0;
  // Shorter than the 2 s run below, so an ordinary chase would have timed out by then.
  smiler->chaseTime = 1;
  ASSERT_TRUE(Activate());
  smiler->ForceChase();
  EXPECT_EQ(smiler->state(), AIState::Chase);
  EXPECT_EQ(smiler->agentSpeed(), smiler->chaseSpeed);
  EXPECT_EQ(smiler->agent()->speed, smiler->chaseSpeed);
  // Both calls must bounce off the locked state: ForceFlee and a plain ChangeState.
  smiler->ForceFlee();
  smiler->ChangeState(AIState::Patrolling, false);
  EXPECT_EQ(smiler->state(), AIState::Chase);
  // Blind and still on its way, past chaseTime: the chase goes on.
  RunSeconds(2, 0.02f);
  EXPECT_EQ(smiler->state(), AIState::Chase);
  EXPECT_FALSE(Died());
  // Sight comes back because a contact kills only with a clear view within visionDistance; blind,
  // the Smiler could touch the player without effect.
  smiler->visionDistance = 15;
  ASSERT_TRUE(RunUntil([&] { return Died(); }, 10, 0.02f));
  // The kill ends the chase despite the lock, and the agent goes off so the Smiler stays put for
  // the jumpscare.
  EXPECT_EQ(smiler->state(), AIState::Disabled);
  EXPECT_FALSE(smiler->agent()->enabled());
  EXPECT_TRUE(Died());
  EXPECT_EQ(smiler->anim->currentState(), "Attack");
  EXPECT_FALSE(smiler->anim->GetBool("IsWalking"));
  EXPECT_FLOAT_EQ(smiler->anim->speed, 1.25f);
  EXPECT_EQ(smiler->GetComponent<AudioSource>()->clip, smiler->jumpscareClip);
  EXPECT_TRUE(SmilerCntrl::Active);  // stays set after the kill
  // Faces the player's camera on the horizontal plane.
  Vector3 toCam = cam->transform()->position() - smiler->trans()->position();
  // With the height difference dropped, a dot product above 0.99 means it faces the camera to
  // within about 8 degrees.
  toCam.y = 0;
  EXPECT_GT(glm::dot(smiler->trans()->forward(), Vec3::Normalized(toCam)), 0.99f);
}

TEST_F(SmilerScene, OrdinaryChaseEndsInFlightToFurthestPointThenPatrol) {
  BuildPlayer();
  PlacePlayer({0, 0.05f, -15});
  Wall({0, 1.5f, 0}, {30, 3, 1});  // the player is out of sight behind it
  smiler = BuildSmiler({{-15, 0, 15}, {15, 0, 15}, {-18, 0, 5}});
  // The timer is short, and the wall keeps a sighting from interfering, so the flight has to
  // follow within the 2 s allowed below.
  smiler->chaseTime = 0.5f;
  ASSERT_TRUE(Activate());
  smiler->ChangeState(AIState::Chase, false);
  EXPECT_TRUE(smiler->chaseTimerRunning());
  ASSERT_TRUE(RunUntil([&] { return smiler->state() == AIState::FleeAway; }, 2, 0.02f));
  EXPECT_TRUE(smiler->chaseTimerRunning());  // ran out: the flag stays until Patrolling
  // Measured from the Smiler itself, unlike the spawn point, which is the one furthest from the
  // player.
  EXPECT_EQ(smiler->pathPointId(), smiler->GetFurthestPoint(smiler->trans()));
  ASSERT_TRUE(RunUntil([&] { return smiler->state() == AIState::Patrolling; }, 20, 0.02f));
  EXPECT_FALSE(smiler->chaseTimerRunning());
}

// A player in the trigger volume is killed only when the sight ray reaches them.
TEST_F(SmilerScene, ContactKillNeedsClearSightWithinVisionDistance) {
  // The second and third rows each change one thing from the first: a wall in between, or a
  // distance of 16 m.
  struct Case {
    const char* name;
    Vector3 player;
    bool wall;
    bool dies;
  } cases[] = {{"in sight", {0, 0.05f, 5}, false, true},
               {"behind a wall", {0, 0.05f, 5}, true, false},
               {"beyond visionDistance", {0, 0.05f, 16}, false, false}};
  for (const Case& c : cases) {
    // The framework has already called SetUp once, so each case first takes down the scene it
    // finds and then builds its own. Clearing the events keeps one case's death from counting in
    // the next.
    TearDown();
    SetUp();
    events.clear();
    BuildPlayer();
    PlacePlayer(c.player);
    if (c.wall) Wall({0, 1.5f, 2.5f}, {6, 3, 0.3f});
    smiler = BuildSmiler({{0, 0, 0}});
    volume->size = {40, 4, 40};  // the player is inside it wherever they stand
    smiler->chaseSpeed = 0;      // and it stays where it is
    // The player steps in once the Smiler is awake: a contact before waking does not count.
    auto* body = player->GetComponent<CharacterController>();
    body->SetEnabled(false);
    ASSERT_TRUE(Activate());
    // Back to the exact origin, so that the 5 m and 16 m of the table hold.
    smiler->trans()->SetPosition({0, 0, 0});
    smiler->ChangeState(AIState::Chase, false);
    body->SetEnabled(true);
    RunSeconds(0.5f, 0.02f);
    // Contact alone sets this flag, even behind a wall or out of range. Whether the player dies is
    // decided separately by the sight check.
    EXPECT_TRUE(smiler->killSheduled()) << c.name;
    EXPECT_EQ(Died(), c.dies) << c.name;
  }
}

// Adds a cabinet that the player can hide in. BuildCabinet goes before BuildSmiler because it
// closes grid cells, and Hide needs a Smiler that already exists.
class SmilerCabinet : public SmilerScene {
 protected:
  void BuildCabinet() {
    GameObject* root = GameObject::Create("Cabinet");
    root->transform().SetPosition({0, 1, 1.2f});
    root->tag = "Cabinet";
    root->layer = test::kInteractLayer;
    root->AddComponent<BoxCollider>()->size = {1.4f, 3, 0.6f};
    root->AddComponent<Outline>()->SetEnabled(false);
    cabinet = root->AddComponent<CabinetCntrl>();
    GameObject* model = GameObject::Create("Model", &root->transform());
    auto* anim = model->AddComponent<Animator>();
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->states = {{"lockerAnim", Clip("locker", 1, "AnimEnd")},
                    {"lockerBurstOpen", Clip("burst", 0.5f, "AnimEnd")}};
    anim->controller = ctrl;
    model->AddComponent<CabinetAnimHelper>();
    cabinet->anim = anim;
    GameObject* point = GameObject::Create("CamPoint", &root->transform());
    point->transform().SetLocalPosition({0, 0.6f, 0});
    cabinet->camPoint = &point->transform();
    // Row 21, columns 19 and 20: the ground from x = -1 to 1 and z = 1 to 2, so paths end beside
    // the cabinet and not inside it.
    walk[21 * 40 + 20] = walk[21 * 40 + 19] = false;  // the cabinet's cells
  }
  // Hides in the cabinet in front of the player; the cabinet asks the Smiler first.
  void Hide() {
    // Has to come before the key press, while the player still stands outside. Both tests then
    // read the outcome from sawPlayerInLocker().
    smiler->CheckLockerVisibility(playerT);
    Tap(KeyCode::E);
    // A failed ASSERT in a helper returns from the helper alone; the calling test records the
    // failure and runs on.
    ASSERT_TRUE(player->IsInLocker());
  }
  CabinetCntrl* cabinet = nullptr;
};

TEST_F(SmilerCabinet, HidingUnseenSurvivesTheContact) {
  BuildPlayer();
  BuildCabinet();
  Wall({-2, 1.5f, 0}, {0.3f, 3, 12});  // between the Smiler and the player
  smiler = BuildSmiler({{-10, 0, 0}});
  // Wider than the default 1.6 m, since the agent stops short of the cabinet's closed cells and
  // the volume still has to reach its box.
  volume->size = {2.4f, 2, 2.4f};
  // Time enough to walk round the 12 m wall before the chase runs out.
  smiler->chaseTime = 6;
  ASSERT_TRUE(Activate());
  RunSeconds(0.2f, 0.02f);
  smiler->ChangeState(AIState::Chase, false);
  Hide();
  EXPECT_FALSE(smiler->sawPlayerInLocker());
  // It comes round the wall to the player's spot, touches the cabinet and gives up.
  bool touched = false;
  for (int i = 0; i < 400 && smiler->state() == AIState::Chase; ++i) {
    RunFrames(1, 0.02f);
    touched |= volume->bounds().Intersects(cabinet->GetComponent<BoxCollider>()->bounds());
  }
  // Without this the test would also pass if the Smiler gave up before it ever reached the
  // cabinet.
  EXPECT_TRUE(touched);
  EXPECT_TRUE(cabinet->PlayerInside());
  // Twice the half second that a burst leaves before the kill, so a kill still pending would show
  // up.
  RunSeconds(1, 0.02f);
  EXPECT_FALSE(Died());
  EXPECT_NE(smiler->state(), AIState::Chase);
}

TEST_F(SmilerCabinet, SeenEnteringDiesWithinHalfASecondOfTheBurst) {
  BuildPlayer();
  BuildCabinet();
  smiler = BuildSmiler({{-8, 0, 0}});
  volume->size = {2.4f, 2, 2.4f};
  ASSERT_TRUE(Activate());
  RunFrames(1, 0.02f);
  // Nothing asks for this chase: with no wall in the way, sight alone starts it.
  ASSERT_EQ(smiler->state(), AIState::Chase);  // in plain sight
  Hide();
  EXPECT_TRUE(smiler->sawPlayerInLocker());
  ASSERT_TRUE(RunUntil([&] { return !cabinet->PlayerInside(); }, 10, 0.02f));
  EXPECT_FALSE(player->IsInLocker());  // thrown out
  // The burst only schedules the kill, so for a moment the player is out of the cabinet and alive.
  EXPECT_TRUE(smiler->IsInvoking("KillPlayer"));
  EXPECT_FALSE(Died());
  // Half a second for the delay plus one 0.02 s frame.
  ASSERT_TRUE(RunUntil([&] { return Died(); }, 0.52f, 0.02f));
  EXPECT_EQ(EventsOf("death").size(), 1u);
  RunSeconds(1, 0.02f);
}

TEST_F(SmilerScene, DoorsOpenForItAndCloseBehindItExceptInAChase) {
  struct Case {
    AIState state;
    // The values the door link should receive in order: true to open, false to close. A chase
    // leaves the door open, so the second call is missing there.
    std::vector<bool> calls;
  } cases[] = {{AIState::Alerted, {true, false}}, {AIState::Chase, {true}}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    events.clear();
    std::vector<bool> calls;
    // Stands in for the door system and notes each request. It holds references to locals of this
    // loop pass, which is why the next TearDown drops it first.
    SmilerCntrl::doorLink = [&](Collider& door, Transform* sender, bool open) {
      EXPECT_EQ(door.gameObject()->name, "Door");
      EXPECT_EQ(sender, smiler->trans());
      calls.push_back(open);
    };
    BuildPlayer();
    PlacePlayer({0, 0.05f, -15});
    smiler = BuildSmiler({{-10, 0, 10}});
    smiler->visionDistance = 0;
    ASSERT_TRUE(Activate());
    smiler->ChangeState(c.state, false);
    smiler->agent()->SetEnabled(false);  // held still; the door moves past it
    GameObject* door = Box("Door", {-10, 1, 14}, {1.5f, 2, 0.2f}, 0, "Door")->gameObject();
    door->GetComponent<BoxCollider>()->isTrigger = true;
    // The door slides 8 m along z, through the Smiler near z = 10. Its volume is 1.6 m deep and
    // the door moves 0.1 m a frame, so it cannot skip over: it enters once and leaves once.
    for (float z = 14; z >= 6; z -= 0.1f) {
      door->transform().SetPosition({-10, 1, z});
      RunFrames(1, 0.02f);
    }
    EXPECT_EQ(calls, c.calls) << SmilerCntrl::StateName(c.state);
  }
}

TEST_F(SmilerScene, FootstepEventsPlayStepClips) {
  BuildPlayer();
  smiler = BuildSmiler({{-15, 0, 15}, {15, 0, 15}});
  smiler->visionDistance = 0;
  ASSERT_TRUE(Activate());
  // The walk clip loops every half second, so two seconds leave room for several steps.
  RunSeconds(2, 0.02f);
  auto* mixer = dynamic_cast<RecordingMixer*>(&AudioMixer::Current());
  ASSERT_NE(mixer, nullptr);
  // The two counts are added, so it does not matter which clip a step picks.
  EXPECT_GT(mixer->CountPlays("step0") + mixer->CountPlays("step1"), 0);
}

TEST_F(SmilerScene, AKillerOutOfSightStepsIntoViewForTheJumpscare) {
  // The expected spots lie 1.2 m from the player: straight ahead at z = 1.2, or turned 45 degrees,
  // where 1.2 * 0.707 gives 0.85 for both x and z. The second wall, 1.2 m wide at z = 0.9, blocks
  // the first spot but not the diagonal one.
  struct Case {
    const char* name;
    Vector3 smiler;
    std::vector<std::pair<Vector3, Vector3>> walls;  // centre, size
    bool moves;
    Vector3 expected;  // where it stands if it moves (x, z)
  } cases[] = {
      {"in plain sight stays", {0, 0, 3}, {}, false, {}},
      {"behind a pillar comes in front",
       {0, 0, 4},
       {{{0, 1.5f, 2}, {1, 3, 0.5f}}},
       true,
       {0, 0, 1.2f}},
      {"pillar and a wall ahead: to one side",
       {0, 0, 4},
       {{{0, 1.5f, 2}, {1, 3, 0.5f}}, {{0, 1.5f, 0.9f}, {1.2f, 3, 0.2f}}},
       true,
       {0.85f, 0, 0.85f}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    events.clear();
    BuildPlayer();
    for (const auto& [centre, size] : c.walls) Wall(centre, size);
    // Built 10 m behind the player and placed by hand after one frame, so that each case starts
    // from its own spot.
    smiler = BuildSmiler({{0, 0, -10}});
    RunFrames(1, 0.02f);
    smiler->transform()->SetPosition(c.smiler);
    // KillPlayer runs with no frame in between, so its sight checks need the new position now.
    Physics::SyncTransforms();
    smiler->KillPlayer();
    const Vector3 at = smiler->transform()->position();
    const Vector3 eye = player->camT->position(), face = smiler->jumpscarePoint->position();
    const Vector3 d = face - eye;
    // Holds for every case, moved or not: nothing in the mask stands between the player's eye and
    // the Smiler's face.
    EXPECT_FALSE(Physics::Raycast(eye, d, Vec3::Magnitude(d), smiler->raycastLayerMask)) << c.name;
    if (!c.moves) {
      EXPECT_EQ(at, c.smiler) << c.name;
      continue;
    }
    // Compared without its sign, because stepping out to the left is as good as to the right.
    EXPECT_NEAR(std::fabs(at.x), c.expected.x, 0.05f) << c.name;
    EXPECT_NEAR(at.z, c.expected.z, 0.05f) << c.name;
    // The step aside is on the ground plane; the Smiler keeps its height.
    EXPECT_EQ(at.y, c.smiler.y) << c.name;
    EXPECT_EQ(EventsOf("death").size(), 1u) << c.name;
  }
}

}  // namespace
}  // namespace ns
