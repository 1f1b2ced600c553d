#include <gtest/gtest.h>
#include <vector>

#include "game/devices/ElevatorCntrl.h"
#include "game/devices/ElevatorTrigger.h"
#include "game/player/PlayerTestScene.h"

namespace ns {
namespace {

using State = ElevatorCntrl::ElevatorState;
using Type = ElevatorTrigger::ElevatorTriggerType;

AudioClipPtr Sound(const std::string& name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->SetSamples(std::vector<float>(2205, 0.f));
  return c;
}

// Two cabins built alike in the player's room, doors towards +Z. Ride volume inside, the open
// volume in front, the close volume round both.
class ElevatorScene : public test::PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    BuildPlayer();
    Away();
  }

  ElevatorCntrl* Cabin(const std::string& name, Vector3 at) {
    GameObject* root = GameObject::Create(name);
    root->transform().SetPosition(at);
    auto* anim = root->AddComponent<Animator>();
    auto ctrl = std::make_shared<AnimatorController>();
    auto open = Clip("open", 1);
    open->events.push_back({0, "PlaySignal"});
    ctrl->states = {{"Closed", Clip("closed", 1, "", true)},
                    {"Doors_Open", open},
                    {"Doors_Close", Clip("close", 1)}};
    ctrl->defaultState = "Closed";
    anim->controller = ctrl;
    root->AddComponent<AudioSource>();
    auto volume = [&](const char* n, Type type, Vector3 c, Vector3 size) {
      GameObject* go = GameObject::Create(n, &root->transform());
      auto* box = go->AddComponent<BoxCollider>();
      box->isTrigger = true;
      box->center = c;
      box->size = size;
      go->AddComponent<ElevatorTrigger>()->type = type;
    };
    volume("Ride", Type::StartRide, {0, 1, -0.4f}, {1.7f, 2, 1.1f});
    volume("Open", Type::OpenDoors, {0, 1, 2.3f}, {2.4f, 2, 2.2f});
    volume("Close", Type::CloseDoors, {0, 1.2f, 1.6f}, {3.2f, 2.4f, 5.6f});
    auto* el = root->AddComponent<ElevatorCntrl>();
    el->rideClip = Sound("ride");
    el->doorsClip = Sound("doors");
    el->signalClip = Sound("chime");
    return el;
  }
  void Pair() {
    a = Cabin("A", {-10, 0, 0});
    b = Cabin("B", {10, 0.5f, 8});  // on a floor half a metre up
    Box("BFloor", {10, 0.25f, 8}, {6, 0.5f, 8});
    a->linkedElevator = b;
    b->linkedElevator = a;
  }

  void At(ElevatorCntrl* el, Vector3 local) {
    playerT->SetPosition(el->transform()->position() + local + Vector3(0, 0.05f, 0));
    Physics::SyncTransforms();
    RunFrames(2, 0.02f);
  }
  void Away() {
    playerT->SetPosition({0, 0.05f, -15});
    Physics::SyncTransforms();
    RunFrames(2, 0.02f);
  }
  // Up to the doors, then into the cabin.
  void WalkIn(ElevatorCntrl* el, Vector3 inside = {0, 0, -0.5f}) {
    At(el, {0, 0, 2.5f});
    At(el, {0, 0, 0.6f});
    At(el, inside);
  }
  int DoorEvents(const std::string& object, const std::string& doors) const {
    int n = 0;
    for (auto& e : EventsOf("elevator"))
      n += e.value("object", "") == object && e.value("doors", "") == doors;
    return n;
  }
  RecordingMixer& mixer() { return static_cast<RecordingMixer&>(AudioMixer::Current()); }

  ElevatorCntrl* a = nullptr;
  ElevatorCntrl* b = nullptr;
};

TEST_F(ElevatorScene, RideMovesThePlayerToTheSameCornerOfThePartner) {
  Pair();
  WalkIn(a, {0.6f, 0, -0.7f});
  ASSERT_EQ(a->state, State::Riding);
  EXPECT_EQ(b->state, State::Riding);
  EXPECT_TRUE(a->doorsOpened);
  EXPECT_EQ(mixer().CountPlays("chime"), 1);  // from the doors' animation
  const Vector3 offset = playerT->position() - a->transform()->position();

  RunSeconds(2.9f, 0.02f);
  EXPECT_TRUE(a->doorsOpened);
  RunSeconds(0.2f, 0.02f);
  EXPECT_FALSE(a->doorsOpened);  // closed at 3 s
  EXPECT_EQ(mixer().CountPlays("ride"), 0);
  RunSeconds(1, 0.02f);
  EXPECT_EQ(mixer().CountPlays("ride"), 1);  // from 4 s
  RunSeconds(5.8f, 0.02f);
  EXPECT_EQ(a->state, State::Riding);
  EXPECT_EQ(GameData::data->elevatorRides, 0);
  ASSERT_TRUE(RunUntil([&] { return GameData::data->elevatorRides > 0; }, 0.3f, 0.02f));

  // At 10 s: in the same spot of B, height included.
  EXPECT_LT(glm::distance(playerT->position() - b->transform()->position(), offset), 0.03f);
  EXPECT_EQ(GameData::data->elevatorRides, 1);
  EXPECT_EQ(a->state, State::Ready);
  EXPECT_FALSE(a->doorsOpened);
  EXPECT_EQ(b->state, State::WaitingForPlayerExit);
  EXPECT_TRUE(b->doorsOpened);

  // Waiting for its rider: no volume of B starts anything until the ride volume is left.
  At(b, {0, 0, -0.5f});
  RunSeconds(1, 0.02f);
  EXPECT_EQ(b->state, State::WaitingForPlayerExit);
  At(b, {0, 0, 0.8f});
  EXPECT_EQ(b->state, State::Ready);
  EXPECT_TRUE(b->doorsOpened);
  At(b, {0, 0, 3});
  EXPECT_TRUE(b->doorsOpened);  // still in front
  At(b, {0, 0, 6});
  EXPECT_FALSE(b->doorsOpened);  // walked away
}

TEST_F(ElevatorScene, SteppingOutMidRideLeavesThePlayerAndCountsNothing) {
  Pair();
  WalkIn(a);
  At(a, {0, 0, 0.8f});  // out of the ride volume before the doors shut
  EXPECT_FALSE(a->playerInside);
  At(a, {0, 0, -0.5f});  // and back in: entries are ignored while riding
  EXPECT_FALSE(a->playerInside);
  const Vector3 stood = playerT->position();
  RunSeconds(10.2f, 0.02f);
  EXPECT_LT(glm::distance(playerT->position(), stood), 0.1f);
  EXPECT_EQ(GameData::data->elevatorRides, 0);
  EXPECT_EQ(a->state, State::Ready);
  EXPECT_EQ(b->state, State::WaitingForPlayerExit);  // opened empty
  EXPECT_TRUE(b->doorsOpened);

  // B waits until the player has passed through its ride volume once.
  At(b, {0, 0, 3});
  EXPECT_EQ(b->state, State::WaitingForPlayerExit);
  At(b, {0, 0, -0.5f});
  EXPECT_EQ(b->state, State::WaitingForPlayerExit);
  At(b, {0, 0, 0.8f});
  EXPECT_EQ(b->state, State::Ready);
  At(b, {0, 0, -0.5f});
  EXPECT_EQ(b->state, State::Riding);  // now it rides back
}

TEST_F(ElevatorScene, WithoutAPartnerTheSameDoorsOpenAgain) {
  a = Cabin("A", {-10, 0, 0});
  WalkIn(a);
  ASSERT_EQ(a->state, State::Riding);
  const Vector3 stood = playerT->position();
  RunSeconds(10.2f, 0.02f);
  EXPECT_LT(glm::distance(playerT->position(), stood), 0.1f);
  EXPECT_EQ(GameData::data->elevatorRides, 0);
  EXPECT_EQ(a->state, State::WaitingForPlayerExit);
  EXPECT_TRUE(a->doorsOpened);
  EXPECT_EQ(DoorEvents("A", "open"), 2);
  EXPECT_EQ(DoorEvents("A", "closed"), 1);
}

TEST_F(ElevatorScene, DoorsDoNotReplayTheStateTheyAreIn) {
  a = Cabin("A", {-10, 0, 0});
  Animator* anim = a->GetComponent<Animator>();
  a->CloseDoors();
  EXPECT_NE(anim->currentState(), "Doors_Close");
  a->OpenDoors();
  RunSeconds(0.5f, 0.02f);
  a->OpenDoors();  // already open: the animation runs on
  EXPECT_EQ(anim->currentState(), "Doors_Open");
  EXPECT_GT(anim->stateTime(), 0.4f);
  a->CloseDoors();
  a->CloseDoors();
  EXPECT_EQ(DoorEvents("A", "open"), 1);
  EXPECT_EQ(DoorEvents("A", "closed"), 1);
  EXPECT_EQ(mixer().CountPlays("doors"), 2);
  // The volumes do the same: walking about in front opens once.
  At(a, {0, 0, 2.5f});
  At(a, {0.5f, 0, 2.8f});
  At(a, {-0.5f, 0, 2.2f});
  EXPECT_EQ(DoorEvents("A", "open"), 2);
}

TEST_F(ElevatorScene, OnlyThePlayerCounts) {
  Pair();
  GameObject* other = Box("Smiler", a->transform()->position() + Vector3(0, 1, -0.5f),
                          Vector3(0.6f, 1.8f, 0.6f), 0, "Smiler")
                          ->gameObject();
  Physics::SyncTransforms();
  RunFrames(3, 0.02f);
  other->transform().SetPosition(a->transform()->position() + Vector3(0, 1, 2.5f));
  Physics::SyncTransforms();
  RunFrames(3, 0.02f);
  EXPECT_EQ(a->state, State::Ready);
  EXPECT_FALSE(a->doorsOpened);
  EXPECT_FALSE(a->playerInside);
}

}  // namespace
}  // namespace ns
