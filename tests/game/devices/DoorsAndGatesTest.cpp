/*
 * Checks doors, gates and the red button that closes gates, using animators whose clips fire named
 * events at set times. An interaction picks an animation state at once, while the door's collider
 * and the gate's obstacle and final states wait for those clip events, so cases run time past an
 * event before checking its effect. Outcomes are read from the controllers, the recorded events,
 * the mixer and the counters in the game data. A frame has to run after building, so that the
 * controllers have started before they are used.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/Nav.h"
#include "game/core/LevelFixture.h"
#include "game/devices/DoorCntrl.h"
#include "game/devices/GateCntrl.h"
#include "game/devices/RedButtonCntrl.h"
#include "game/player/PlayerLinks.h"

namespace ns {
namespace {

using GateState = GateCntrl::GateState;

// Events pair a time in seconds with the name that is called when playback gets there. They are
// the sole link from a clip back to its controller.
std::shared_ptr<AnimationClip> AnimClip(const std::string& name, float length,
                                        std::vector<AnimationEvent> events = {}) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->events = std::move(events);
  return c;
}

// The level's manager and subtitles, plus doors, gates and buttons built the way the level
// builds them: the controller, its animator and its audio source on one object, the door's
// usable collider on a child.
class DoorsTest : public test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    BuildLevel(1);
  }

  DoorCntrl* Door(Vector3 at, float yaw, bool locked = false) {
    GameObject* root = GameObject::Create("Door_" + std::to_string(doorCount_++));
    root->transform().SetPosition(at);
    root->transform().SetRotation(Quat::Euler(0, yaw, 0));
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states.push_back({"Closed", AnimClip("closed", 1), 1});
    // The four moving clips call AnimEnd at 1 s, their full length, and that turns the collider
    // back on. The closed and locked clips have no such event, as the collider stays on throughout
    // them.
    for (const char* s : {"Open_0", "Open_1", "Close_0", "Close_1"})
      ctl->states.push_back({s, AnimClip(s, 1, {{1, "AnimEnd"}}), 1});
    ctl->states.push_back({"Locked", AnimClip("locked", 0.5f), 1});
    ctl->defaultState = "Closed";
    root->AddComponent<Animator>()->controller = ctl;
    root->AddComponent<AudioSource>();
    // The usable object is this child while the controller sits on its parent, so whoever is
    // handed the leaf has to look upwards for the controller.
    GameObject* leaf = GameObject::Create("Leaf", &root->transform());
    leaf->tag = "Door";
    leaf->layer = 6;
    auto* coll = leaf->AddComponent<BoxCollider>();
    coll->size = {0.9f, 2.2f, 0.05f};
    auto* d = root->AddComponent<DoorCntrl>();
    d->isLocked = locked;
    d->doorColl = coll;
    d->openClip = Clip("door_open");
    d->closeClip = Clip("door_close");
    d->lockedClip = Clip("door_locked");
    return d;
  }

  // A named transform is enough to act on a door, which works out the side from its position.
  Transform* Sender(const std::string& name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    return &go->transform();
  }

  // A gate whose closing clip takes 2 s (blocking from 1 s) and opening clip 3 s (free at 2 s).
  GateCntrl* Gate(const std::string& name, std::vector<std::string> closeSounds = {"close_a"}) {
    GameObject* root = GameObject::Create(name);
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states.push_back({"Opened", AnimClip("opened", 1), 1});
    // The obstacle switches on halfway down and off two thirds of the way up, so the way is
    // blocked before the gate is fully shut and free before it is fully open.
    ctl->states.push_back(
        {"Close", AnimClip("Close", 2, {{1, "ActivateAIObstacle"}, {2, "GateClosed"}}), 1});
    ctl->states.push_back(
        {"Open", AnimClip("Open", 3, {{2, "DeactivateAIObstacle"}, {3, "GateOpened"}}), 1});
    ctl->defaultState = "Opened";
    root->AddComponent<Animator>()->controller = ctl;
    root->AddComponent<AudioSource>();
    // Starts disabled to match the open state; a clip event turns it on.
    root->AddComponent<NavObstacle>()->SetEnabled(false);
    auto* g = root->AddComponent<GateCntrl>();
    // An empty list leaves the gate without closing sounds, which one case relies on.
    for (const std::string& s : closeSounds) g->closeClips.push_back(Clip(s));
    g->openClips = {Clip(name + "_open")};
    return g;
  }

  RedButtonCntrl* Button(std::vector<GateCntrl*> gates) {
    GameObject* go = GameObject::Create("RedButton");
    go->tag = "RedButton";
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states.push_back({"Idle", AnimClip("idle", 1), 1});
    ctl->states.push_back({"Interact", AnimClip("press", 0.4f), 1});
    ctl->defaultState = "Idle";
    go->AddComponent<Animator>()->controller = ctl;
    auto* b = go->AddComponent<RedButtonCntrl>();
    b->linkedGates = std::move(gates);
    b->interactClip = Clip("button");
    return b;
  }

  // The cast to a reference throws if another kind of mixer is current, so a wrong setup fails
  // loudly.
  RecordingMixer& Mixer() { return dynamic_cast<RecordingMixer&>(AudioMixer::Current()); }

  int doorCount_ = 0;
};

TEST_F(DoorsTest, OpensAwayFromTheOpenerAndClosesBackTheSameWay) {
  // The door faces +X (yaw 90): its front side is the side of larger x.
  struct Case {
    const char* name;
    Vector3 offset;  // of the opener from the door
    int side;
  } cases[] = {
      {"front", {1.5f, 0, 0.2f}, 0},
      {"back", {-1.5f, 0, -0.3f}, 1},
      {"barely in front, far to one side", {0.01f, 0, 3}, 0},
      {"in the door's plane", {0, 0.5f, -2}, 1},
      {"at the door's position", {0, 0, 0}, 1},
  };
  // The sign of the opener's offset along the door's facing decides. An opener 0.01 in front gets
  // side 0 even from 3 m to the side, while an offset of exactly zero, in the plane or at the door
  // itself, counts as the back and gets 1.
  const Vector3 at(3, 0, -2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorCntrl* d = Door(at, 90);
    RunFrames(1);
    // Through the player's interaction, which hands over the usable child.
    PlayerLinks::UseDoor(d->doorColl->gameObject(), Sender("Player", at + c.offset));
    EXPECT_TRUE(d->isOpened);
    EXPECT_EQ(d->openDir, c.side);
    EXPECT_EQ(d->anim->currentState(), "Open_" + std::to_string(c.side));
    RunSeconds(1.1f);
    // Closed from the other side, it still swings back along its own way.
    d->Interact(Sender("Closer", at - c.offset * 2.f + Vector3(0.01f, 0, 0)), true);
    EXPECT_FALSE(d->isOpened);
    // The direction is reset as soon as closing starts, so the closing state has to be picked from
    // it before that.
    EXPECT_EQ(d->openDir, -1);
    EXPECT_EQ(d->anim->currentState(), "Close_" + std::to_string(c.side));
  }
}

TEST_F(DoorsTest, LockedDoorAnswersThePlayerEveryTimeAndMonstersNever) {
  DoorCntrl* d = Door({0, 0, 5}, 0, true);
  Transform* smiler = Sender("Smiler", {0, 0, 6});
  RunFrames(1);
  // A monster can reach the door by a direct interaction or by contact. Neither may leave a trace
  // in the animation, sounds, subtitles or events.
  d->Interact(smiler, true, false);
  DoorCntrl::MonsterContact(*d->doorColl, smiler, true);
  RunSeconds(1);
  EXPECT_EQ(d->anim->currentState(), "Closed");
  EXPECT_EQ(Mixer().CountPlays("door_locked"), 0);
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(EventsOf("door").empty());

  Transform* player = Sender("Player", {0, 0, 3});
  for (int i = 0; i < 2; ++i) {
    d->Interact(player, true);
    EXPECT_EQ(d->anim->currentState(), "Locked");
    // Outlasts the half-second locked clip, so the second answer does not overlap the first.
    RunSeconds(2.5f);
  }
  EXPECT_EQ(Mixer().CountPlays("door_locked"), 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Door is locked", "Door is locked"}));
  EXPECT_FALSE(d->isOpened);
  // A refused door does not move, so its collider must stay on, or it could no longer be used.
  EXPECT_TRUE(d->doorColl->enabled());
  EXPECT_EQ(GameData::data->doorsOpenedCount, 0);

  HalvornSDK::IsRus = true;
  d->Interact(player, true);
  // The refusal queues its line, which reaches the label on the next frame.
  RunFrames(1);
  EXPECT_EQ(subtitleTxt->text(), "Дверь заперта");
}

TEST_F(DoorsTest, ToggleBeforeTheEndPlaysTheOtherClipAtOnceAndKeepsTheColliderOff) {
  DoorCntrl* d = Door({0, 0, 5}, 0);
  Transform* player = Sender("Player", {0, 0, 7});
  RunFrames(1);
  d->Interact(player, true);
  // Off from the call itself, before a frame has run.
  EXPECT_FALSE(d->doorColl->enabled());
  RunSeconds(0.4f);
  d->Interact(player, true);
  EXPECT_EQ(d->anim->currentState(), "Close_0");
  // The opening clip's end never comes: the collider waits for the closing clip's.
  RunSeconds(0.7f);
  EXPECT_FALSE(d->doorColl->enabled());
  RunSeconds(0.4f);
  EXPECT_TRUE(d->doorColl->enabled());
  EXPECT_FALSE(d->isOpened);
  EXPECT_EQ(Mixer().CountPlays("door_open"), 1);
  EXPECT_EQ(Mixer().CountPlays("door_close"), 1);
}

TEST_F(DoorsTest, EveryOpeningCountsWhoeverOpensAndRequestsForTheSameStateAreIgnored) {
  DoorCntrl* d = Door({0, 0, 5}, 0);
  Transform* smiler = Sender("Smiler", {0, 0, 6});
  Transform* player = Sender("Player", {0, 0, 3});
  RunFrames(1);
  // The last argument is the state the monster wants, not a toggle, so asking for the current
  // state does nothing.
  DoorCntrl::MonsterContact(*d->doorColl, smiler, false);  // already shut
  EXPECT_TRUE(EventsOf("door").empty());
  DoorCntrl::MonsterContact(*d->doorColl, smiler, true);
  RunSeconds(1.1f);
  DoorCntrl::MonsterContact(*d->doorColl, smiler, true);  // already open: stays as it is
  EXPECT_EQ(d->anim->currentState(), "Open_0");
  // A restarted opening would have switched the collider off again.
  EXPECT_TRUE(d->doorColl->enabled());
  d->Interact(player, true);
  RunSeconds(1.1f);
  d->Interact(player, true);
  RunSeconds(1.1f);
  // The monster closes it behind itself, whoever opened it.
  DoorCntrl::MonsterContact(*d->doorColl, smiler, false);
  EXPECT_FALSE(d->isOpened);
  // One opening by the Smiler and one by the player; closings and ignored requests do not add to
  // the count.
  EXPECT_EQ(GameData::data->doorsOpenedCount, 2);
  std::vector<std::pair<bool, std::string>> seen;
  for (auto& e : EventsOf("door")) seen.push_back({e["open"], e["by"]});
  EXPECT_EQ(seen, (std::vector<std::pair<bool, std::string>>{
                      {true, "Smiler"}, {false, "player"}, {true, "player"}, {false, "Smiler"}}));
}

TEST_F(DoorsTest, GateClosesOncePerCycleBlocksWhileDownAndReopensByItself) {
  GateCntrl* g = Gate("Gate_G1");
  RedButtonCntrl* b = Button({g});
  RunFrames(1);
  b->Interact();
  EXPECT_EQ(g->state, GateState::InProgress);
  EXPECT_EQ(b->anim->currentState(), "Interact");
  RunSeconds(0.5f);
  b->Interact();  // while it comes down
  // The count goes up when closing starts, not when the gate is down, and the second press adds
  // nothing.
  EXPECT_EQ(GameData::data->gatesClosedCount, 1);
  // At 0.5 s the gate is moving but the blocking event at 1 s has not come, so monsters can still
  // path through.
  EXPECT_FALSE(g->aiObstacle->enabled());
  RunSeconds(0.6f);
  EXPECT_TRUE(g->aiObstacle->enabled());
  RunSeconds(1);
  EXPECT_EQ(g->state, GateState::Closed);
  b->Interact();  // while it stays shut: neither restarts nor lengthens the closed time
  // The gate shut 2 s after the first press; by 12.1 s it has begun to open without being asked.
  // From there the opening clip frees the way after 2 s and ends after 3 s.
  RunSeconds(10.f);
  EXPECT_EQ(g->state, GateState::InProgress);
  EXPECT_EQ(g->anim->currentState(), "Open");
  b->Interact();  // while it goes up
  RunSeconds(2.1f);
  EXPECT_FALSE(g->aiObstacle->enabled());
  RunSeconds(1);
  EXPECT_EQ(g->state, GateState::Opened);
  EXPECT_EQ(GameData::data->gatesClosedCount, 1);
  b->Interact();
  EXPECT_EQ(g->state, GateState::InProgress);
  EXPECT_EQ(GameData::data->gatesClosedCount, 2);
  std::vector<std::string> states;
  for (auto& e : EventsOf("gate")) states.push_back(e["state"]);
  // Five presses give just two closings: those made while the gate is moving or shut leave no
  // state event.
  EXPECT_EQ(states, (std::vector<std::string>{"InProgress", "Closed", "InProgress", "Opened",
                                              "InProgress"}));
  // The press itself is heard each time, even when the gate ignores it, and plays through the
  // manager's effects source.
  EXPECT_EQ(Mixer().CountPlays("button"), 5);
  EXPECT_TRUE(Mixer().Heard("button", "Sfx"));
}

TEST_F(DoorsTest, OneButtonClosesAllItsGatesEachWithASoundOfItsOwn) {
  // Closing sounds are picked at random; a fixed seed makes the picks the same on each run.
  Random::InitState(7);
  std::vector<GateCntrl*> gates = {Gate("A", {"a0", "a1", "a2"}), Gate("B", {"b0", "b1"}),
                                   Gate("C", {"c0"})};
  RedButtonCntrl* b = Button(gates);
  RunFrames(1);
  b->Interact();
  for (GateCntrl* g : gates) {
    SCOPED_TRACE(g->gameObject()->name);
    EXPECT_EQ(g->state, GateState::InProgress);
    // Fatal, because the clip is dereferenced next.
    ASSERT_TRUE(g->sfx->clip);
    const std::string clip = g->sfx->clip->name;
    // A gate's clips start with its own name in lower case, so the first letter shows that the
    // pick came from its own list, whichever clip it was: gate B may play b0 or b1.
    EXPECT_EQ(clip[0], char(std::tolower(g->gameObject()->name[0])));
    EXPECT_TRUE(Mixer().Heard(clip, g->gameObject()->name));
  }
  EXPECT_EQ(GameData::data->gatesClosedCount, 3);
}

TEST_F(DoorsTest, GateWithoutSoundsStillClosesAndSaysWhy) {
  GateCntrl* g = Gate("Silent", {});
  RunFrames(1);
  // Called without a button. With an empty list there is nothing to pick, so the sound is skipped
  // and logged while the state and the count still change.
  g->CloseGate();
  EXPECT_EQ(g->state, GateState::InProgress);
  EXPECT_EQ(GameData::data->gatesClosedCount, 1);
  EXPECT_TRUE(Log::Contains("Gate \"Silent\" has no closing sounds"));
}

}  // namespace
}  // namespace ns
