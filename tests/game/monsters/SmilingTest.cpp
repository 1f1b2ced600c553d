/*
 * Runs the Smiling through whole chases in a simulated room, checking its states, position,
 * sounds, flicker and kills, and tries the FurthestPoint search on its own. A chase test first
 * sets what it needs to differ (game mode, language, blocked cells) and then calls Build, which
 * makes the player, the lights, the nav grid and the monster. WaitForChase steps time until the
 * random pause of 30 to 60 seconds has run out. From there a test lets the monster walk, or holds
 * it with Freeze and places it with Put. Results are read from the controller, the recorded events
 * and the recording mixer.
 */
#include <gtest/gtest.h>
#include <vector>

#include "engine/nav/Nav.h"
#include "game/effects/BrightnessPP.h"
#include "game/effects/FakeRealtimeLightning.h"
#include "game/monsters/FurthestPoint.h"
#include "game/monsters/SmilingCntrl.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerTestScene.h"

namespace ns {
namespace {

using S = SmilingCntrl::SmilingAIState;

// The player's room (40 x 40 m around the origin) with its nav grid of 1 m cells, the
// brightness pass on the player's camera, the flicker, and the Smiling with its spawn points.
class SmilingScene : public test::PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    GameData::data->gameMode = 1;
    // Cells run row by row as z * 40 + x from the corner (-20, -20). The loop shuts the first and
    // last row and the first and last column, so the rim of the room cannot be walked on.
    walk.assign(40 * 40, true);
    for (int i = 0; i < 40; ++i)
      walk[i] = walk[39 * 40 + i] = walk[i * 40] = walk[i * 40 + 39] = false;
  }

  // Spawn i is turned by i * 90 degrees, so the monster's yaw tells which spawn it took: 90 means
  // index 1. Cells have to be blocked in walk before this call, because the grid is made from it
  // here.
  void Build(const std::vector<Vector3>& points = {{15, 0, 15}, {-15, 0, -15}}) {
    BuildPlayer();
    pp = cam->gameObject()->AddComponent<BrightnessPP>();
    flicker = GameObject::Create("Lighting")->AddComponent<FakeRealtimeLightning>();
    NavGrid::Build(40, 40, 1, {-20, 0, -20}, walk, 0.4f);
    std::vector<Transform*> pts;
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject* p = GameObject::Create("Spawn" + std::to_string(i));
      p->transform().SetPositionAndRotation(points[i], Quat::Euler(0, 90.f * float(i), 0));
      pts.push_back(&p->transform());
    }
    GameObject* root = GameObject::Create("Smiling");
    root->layer = 2;
    auto* agent = root->AddComponent<NavAgent>();
    agent->acceleration = 40;
    agent->angularSpeed = 720;
    root->AddComponent<AudioSource>()->loop = true;  // the chase sounds go on till it ends
    volume = root->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    // Centre 1 and height 2 make the box reach from the floor to 2 m; sideways it reaches 0.5 m
    // from the root.
    volume->center = {0, 1, 0};
    volume->size = {1, 2, 1};
    // The model is a child so that it can be switched off between chases while the root, which
    // carries the controller, stays active.
    GameObject* model = GameObject::Create("Model", &root->transform());
    GameObject* jump = GameObject::Create("JumpscarePoint", &root->transform());
    smiling = root->AddComponent<SmilingCntrl>();
    smiling->spawnPoints = pts;
    smiling->model = model;
    smiling->jumpscarePoint = &jump->transform();
    smiling->chaseClip = Sound("smiling_chase");
    smiling->nearbyClip = Sound("smiling_nearby");
    smiling->jumpscareClip = Sound("jumpscare");
    // The two speeds differ so that a check of the agent's speed can tell Nearby from Chase.
    smiling->chaseSpeed = 4;
    smiling->nearbySpeed = 5;
  }
  // The clip holds only silence; the mixer checks go by its name.
  static AudioClipPtr Sound(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->SetSamples(std::vector<float>(4410, 0.f));
    return c;
  }
  // The cast is unchecked, so the current mixer has to be a RecordingMixer whenever this is
  // called.
  RecordingMixer& mixer() { return static_cast<RecordingMixer&>(AudioMixer::Current()); }
  // Both states count, because a chase turns from Chase to Nearby as the monster closes in.
  bool Chasing() const { return smiling->state() == S::Chase || smiling->state() == S::Nearby; }
  // Returns false if the time runs out first. Most callers pass 61, one second more than the
  // longest pause.
  bool WaitForChase(float seconds) {
    return RunUntil([&] { return Chasing(); }, seconds, 0.02f);
  }
  // Holds it in place: it still counts as chasing but walks nowhere.
  void Freeze() { smiling->agent()->SetEnabled(false); }
  // The sync hands the new position to physics at once, so contacts and bounds are right before
  // the next frame.
  void Put(Vector3 p) {
    smiling->trans()->SetPosition(p);
    Physics::SyncTransforms();
  }
  bool Died() const { return !EventsOf("death").empty(); }
  // Gives the state changes of the Smiling in the order they were recorded; events of other
  // objects are left out.
  std::vector<std::string> States() const {
    std::vector<std::string> out;
    for (auto& e : EventsOf("state"))
      if (e.value("object", "") == "Smiling") out.push_back(e.value("state", ""));
    return out;
  }

  std::vector<bool> walk;
  SmilingCntrl* smiling = nullptr;
  BoxCollider* volume = nullptr;
  BrightnessPP* pp = nullptr;
  FakeRealtimeLightning* flicker = nullptr;
};

class SmilingModes : public SmilingScene, public ::testing::WithParamInterface<int> {};

TEST_P(SmilingModes, ComesAfterThirtyToSixtySecondsExceptInPractice) {
  const int mode = GetParam();
  GameData::data->gameMode = mode;
  Build();
  const float startedAt = Time::time;
  // Stops 0.1 s short of the earliest moment a chase may start. The wait after it brings the total
  // to 60.1 s, just past the latest.
  RunSeconds(29.9f, 0.02f);
  EXPECT_FALSE(Chasing());
  EXPECT_FALSE(smiling->model->activeSelf());
  EXPECT_EQ(smiling->state(), mode == 0 ? S::Disabled : S::Timeout);
  const bool came = WaitForChase(30.2f);
  EXPECT_EQ(came, mode != 0);
  if (mode == 0) {
    // In mode 0 the controller stays Disabled from the start, so not even a change to Timeout is
    // recorded.
    EXPECT_TRUE(States().empty());
    EXPECT_TRUE(EventsOf("flicker").empty());
    EXPECT_FALSE(SmilingCntrl::Active);
    return;
  }
  // The 0.05 s of slack covers the frame steps of 0.02 s at both ends of the measurement.
  EXPECT_LE(Time::time - startedAt, 60.05f);
  EXPECT_TRUE(SmilingCntrl::Active);
  EXPECT_TRUE(smiling->model->activeSelf());
  EXPECT_TRUE(flicker->IsBlinking());
  EXPECT_TRUE(mixer().Heard("smiling_chase", "Smiling"));
  RunFrames(2, 0.02f);
  ASSERT_FALSE(Subtitles().empty());
  EXPECT_EQ(Subtitles().back(), "Oh no! I need to hide... Quickly!");
  EXPECT_TRUE(EventsOf("subtitle").back().value("important", false));
}
INSTANTIATE_TEST_SUITE_P(AllModes, SmilingModes, ::testing::Values(0, 1, 2, 3, 4));

TEST_F(SmilingScene, AppearsAtTheFurthestSpawnFacingItsWay) {
  // Index 0 stands right above the player (height does not count); 1 and 2 are equally far on
  // the floor plan and the lower index wins.
  Build({{1, 30, 1}, {-11, 0, 1}, {13, 0, 1}, {0, 0, -10}});
  // Seen from (1, 1) on the floor plan the four spawns are 0, 12, 12 and about 11.05 m away. Index
  // 0 would win with its 30 m if height counted.
  playerT->SetPosition({1, 0.05f, 1});
  ASSERT_TRUE(WaitForChase(61));
  const Vector3 p = smiling->trans()->position();
  EXPECT_NEAR(p.x, -11, 0.3f);
  EXPECT_NEAR(p.z, 1, 0.3f);
  EXPECT_NEAR(Quat::ToEuler(smiling->trans()->rotation()).y, 90, 1);
}

TEST_F(SmilingScene, ChaseDueWhileHidingIsPutOffAsOftenAsItFallsDue) {
  Build();
  player->SetIsInLocker(true);
  // 200 s is more than three of the longest pauses, so the start falls due several times. Each
  // time it has to be scheduled again, or IsInvoking would be false at the end.
  RunSeconds(200, 0.05f);
  EXPECT_EQ(smiling->state(), S::Timeout);
  EXPECT_TRUE(smiling->IsInvoking("StartChase"));
  EXPECT_TRUE(EventsOf("flicker").empty());
  player->SetIsInLocker(false);
  const float out = Time::time;
  ASSERT_TRUE(WaitForChase(61));
  EXPECT_LE(Time::time - out, 60.05f);
}

TEST_F(SmilingScene, NearbyByHorizontalDistanceWhateverTheHeight) {
  // nearbyDistance 10 compares with the squared distance: the switch is at about 3.16 m.
  struct Case {
    float dx, dy;
    bool nearby;
  } cases[] = {
      {3.1f, 0, true}, {3.1f, 12, true}, {3.1f, -12, true}, {3.25f, 0, false}, {3.25f, 12, false}};
  Build();
  ASSERT_TRUE(WaitForChase(61));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    // Each case starts a fresh chase from far away.
    if (smiling->state() != S::Chase) {
      smiling->ChaseEnd();
      // Drops any start that ending the chase has left pending, so that the direct call below is
      // the only one.
      smiling->CancelInvoke("StartChase");
      smiling->StartChase();
    }
    ASSERT_EQ(smiling->state(), S::Chase);
    // Must follow StartChase, since a new chase needs a working agent; without it the monster
    // would walk off the distance under test.
    Freeze();
    const Vector3 me = playerT->position();
    Put(me + Vector3(c.dx, c.dy, 0));
    RunFrames(2, 0.02f);
    EXPECT_EQ(smiling->state(), c.nearby ? S::Nearby : S::Chase);
    EXPECT_FALSE(Died());
  }
  // Nearby went at its own speed and sound.
  EXPECT_TRUE(mixer().Heard("smiling_nearby", "Smiling"));
  smiling->ChaseEnd();
  smiling->CancelInvoke("StartChase");
  smiling->StartChase();
  // At 10 m the squared distance is 100, so it begins in Chase. It is not frozen this time: it has
  // to walk into range itself, with the agent's speed set on the way.
  Put(playerT->position() + Vector3(10, 0, 0));
  RunUntil([&] { return smiling->state() == S::Nearby; }, 10, 0.02f);
  ASSERT_EQ(smiling->state(), S::Nearby);
  EXPECT_FLOAT_EQ(smiling->agent()->speed, smiling->nearbySpeed);
}

TEST_F(SmilingScene, ContactKillsAtOnceAndTheBodyStaysWhereItStopped) {
  Build();
  ASSERT_TRUE(WaitForChase(61));
  ASSERT_TRUE(RunUntil([&] { return Died(); }, 20, 0.02f));
  EXPECT_EQ(smiling->state(), S::Disabled);
  // A kill leaves Active set and the model visible, unlike a chase that ends by hiding or
  // teleport.
  EXPECT_TRUE(SmilingCntrl::Active);
  EXPECT_TRUE(smiling->model->activeSelf());
  EXPECT_FALSE(smiling->agent()->enabled());
  EXPECT_FALSE(flicker->IsBlinking());
  EXPECT_FLOAT_EQ(pp->Brightness, flicker->standardBrightness);
  EXPECT_TRUE(mixer().Heard("jumpscare", "Smiling"));
  EXPECT_EQ(EventsOf("death")[0].value("anim", -1), 0);
  const Vector3 at = smiling->trans()->position();
  RunSeconds(3, 0.02f);
  // Exact equality is meant: with the agent off, nothing may move the body even slightly.
  EXPECT_EQ(smiling->trans()->position(), at);
  EXPECT_EQ(EventsOf("death").size(), 1u);
  EXPECT_FALSE(smiling->IsInvoking("StartChase"));  // the kill is final
  EXPECT_EQ(States(), (std::vector<std::string>{"Timeout", "Chase", "Nearby", "Disabled"}));
}

TEST_F(SmilingScene, HiddenBetweenChasesItHarmsNobody) {
  Build();
  ASSERT_TRUE(WaitForChase(61));
  smiling->PlayerInLocker();
  // The hiding flag is cleared again, so only the Timeout state can protect the player while the
  // monster is put right on top of him. The 2 s stay well below the shortest pause.
  player->SetIsInLocker(false);
  Put(playerT->position());
  RunSeconds(2, 0.02f);
  EXPECT_FALSE(Died());
  EXPECT_EQ(smiling->state(), S::Timeout);
}

TEST_F(SmilingScene, TeleportEndsTheChaseAndTheNextComesThirtyToSixtyLater) {
  Build();
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition({-10, 0.05f, 10});
  ASSERT_TRUE(WaitForChase(61));
  player->TeleportTo(&target->transform());
  ASSERT_TRUE(RunUntil([&] { return smiling->state() == S::Timeout; }, 1, 0.02f));
  const float endedAt = Time::time;
  EXPECT_FALSE(SmilingCntrl::Active);
  EXPECT_FALSE(smiling->model->activeSelf());
  EXPECT_FALSE(smiling->agent()->enabled());
  EXPECT_FALSE(flicker->IsBlinking());
  // The chase sound loops, so it has to be stopped explicitly, and just once.
  EXPECT_EQ(mixer().Count(RecordingMixer::Entry::Stop, "smiling_chase"), 1);
  RunSeconds(29.5f, 0.02f);
  EXPECT_EQ(smiling->state(), S::Timeout);
  ASSERT_TRUE(WaitForChase(31));
  EXPECT_LE(Time::time - endedAt, 60.05f);
  EXPECT_EQ(EventsOf("flicker").size(), 3u);  // on, off, on
}

// The cabinet right in front of the player; the Smiling comes up beside it.
TEST_F(SmilingScene, CabinetRightBesideItStillSaves) {
  // Column 19 and 20 of row 21 cover x from -1 to 1 and z from 1 to 2, around the cabinet's middle
  // at (0, 1.2).
  walk[21 * 40 + 20] = walk[21 * 40 + 19] = false;  // the cabinet's cells
  Build();
  GameObject* root = GameObject::Create("Cabinet");
  root->transform().SetPosition({0, 1, 1.2f});
  root->tag = "Cabinet";
  root->layer = test::kInteractLayer;
  auto* box = root->AddComponent<BoxCollider>();
  box->size = {1.4f, 3, 0.6f};
  root->AddComponent<Outline>()->SetEnabled(false);
  auto* cabinet = root->AddComponent<CabinetCntrl>();
  GameObject* model = GameObject::Create("Model", &root->transform());
  auto* anim = model->AddComponent<Animator>();
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->states = {{"lockerAnim", Clip("locker", 1, "AnimEnd")}};
  anim->controller = ctrl;
  model->AddComponent<CabinetAnimHelper>();
  cabinet->anim = anim;
  GameObject* point = GameObject::Create("CamPoint", &root->transform());
  point->transform().SetLocalPosition({0, 0.6f, 0});
  cabinet->camPoint = &point->transform();

  ASSERT_TRUE(WaitForChase(61));
  Freeze();
  // The monster's box starts at x = 0.6 and the cabinet's ends at 0.7, so they overlap by 0.1 m.
  // This rules out that the player is saved merely by distance.
  Put({1.1f, 0, 1.2f});  // touching the cabinet's side, an arm's length from the player
  RunFrames(2, 0.02f);
  ASSERT_EQ(smiling->state(), S::Nearby);
  ASSERT_TRUE(volume->bounds().Intersects(box->bounds()));
  Tap(KeyCode::E);
  ASSERT_TRUE(player->IsInLocker());
  // Checked right after the key press: the chase has to end on entering, since the monster is
  // already close enough to reach the cabinet.
  EXPECT_EQ(smiling->state(), S::Timeout);
  RunSeconds(3, 0.02f);
  EXPECT_FALSE(Died());
  EXPECT_TRUE(cabinet->PlayerInside());
}

TEST_F(SmilingScene, WarningInRussianWhenTheGameIsInRussian) {
  HalvornSDK::IsRus = true;
  Build();
  ASSERT_TRUE(WaitForChase(61));
  RunFrames(2, 0.02f);
  ASSERT_FALSE(Subtitles().empty());
  EXPECT_EQ(Subtitles().back(), "О нет! Мне нужно прятаться... Быстро!");
}

TEST_F(SmilingScene, FurthestPointIsTheFirstStrictlyFurtherOneSkippingMissingOnes) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->transform().SetPosition({5, 0, 0});
  b->transform().SetPosition({0, -50, 5});  // as far on the floor plan as A
  const Vector3 o(0);
  // An empty list gives 0 as well, so a caller cannot tell from the result alone that there was no
  // point.
  EXPECT_EQ(FurthestPoint({}, o), 0);
  EXPECT_EQ(FurthestPoint({nullptr, &b->transform()}, o), 1);
  EXPECT_EQ(FurthestPoint({&a->transform(), &b->transform()}, o), 0);
  // From (0, -1) A is about 5.1 m away and B is 6. The result is 2 because missing entries keep
  // their place in the count.
  EXPECT_EQ(FurthestPoint({&a->transform(), nullptr, &b->transform()}, {0, 0, -1}), 2);
  EXPECT_EQ(FurthestPoint({&a->transform()}, {5, 7, 0}), 0);  // nothing further than 0
}

}  // namespace
}  // namespace ns
