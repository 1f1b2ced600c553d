/*
 * Loads the real level and checks its cameras and its pair of linked elevators, first as placed
 * and then in use. The placement tests look at links, facing, walkable floor and path lengths. The
 * ride tests put the player in front of or inside a cabin, run the game until the elevator's state
 * or the ride count changes, and compare positions before and after. In the last test the bot has
 * to choose the ride by itself.
 */
#include <gtest/gtest.h>

#include "content/LevelSceneFixture.h"
#include "content/Scenes.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/platform/LaunchOptions.h"
#include "game/bot/ElevatorSkill.h"
#include "game/bot/PlayerBot.h"
#include "game/core/GameData.h"
#include "game/devices/CCTVCntrl.h"
#include "game/devices/CCTVDetector.h"
#include "game/devices/CCTVLightBlink.h"
#include "game/devices/ElevatorCntrl.h"
#include "game/devices/ElevatorTrigger.h"
#include "game/devices/LeverCntrl.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::content {
namespace {

using State = ElevatorCntrl::ElevatorState;

// The shipped level with its cameras and cabins.
class CctvElevatorsLevel : public LevelSceneFixture {
 protected:
  void Load(bool autoplay = false) {
    // Autoplay is set before the level loads, so that whatever reads it during loading sees the
    // right value; the bot test looks for its PlayerBot straight afterwards.
    LaunchOptions::Get().autoplay = autoplay;
    LoadLevel(1);
    elevators = GameObject::FindObjectsOfType<ElevatorCntrl>();
  }
  // After the intro, so that the player is tagged and can be moved.
  void Awake() {
    // Tests that move the player call this after Load.
    ASSERT_TRUE(RunUntil([] { return PlayerCntrl::Instance->ControlsEnabled(); }, 10));
  }
  // A point on the cabin's own axes: positive along is out in front of the doors, negative is
  // inside, and side goes to the right. The height stays that of the cabin.
  Vector3 Spot(const ElevatorCntrl* el, float along, float side = 0) const {
    return el->transform()->position() + el->transform()->forward() * along +
           el->transform()->right() * side;
  }
  // A path with fewer than two points measures 0, so in the lever test below it cannot pass for a
  // long walk that the ride would shorten.
  static float Metres(const std::vector<Vector3>& p) {
    float len = 0;
    for (size_t i = 1; i < p.size(); ++i) len += glm::distance(p[i], p[i - 1]);
    return len;
  }

  std::vector<ElevatorCntrl*> elevators;
};

TEST_F(CctvElevatorsLevel, CamerasSweepTheFloorAndBlink) {
  Load();
  RunFrames(1);  // they find their parts when they start
  const auto cams = GameObject::FindObjectsOfType<CCTVCntrl>();
  ASSERT_EQ(cams.size(), 3u);
  for (const CCTVCntrl* c : cams) {
    SCOPED_TRACE(c->gameObject()->name);
    ASSERT_NE(c->detector, nullptr);
    EXPECT_TRUE(c->detector->mats[0] && c->detector->mats[1]);
    ASSERT_GE(c->detectorPoints.size(), 2u);
    for (const Transform* p : c->detectorPoints) EXPECT_TRUE(NavGrid::IsWalkable(p->position()));
    EXPECT_NE(c->gameObject()->GetComponentInChildren<CCTVLightBlink>(), nullptr);
    EXPECT_GT(c->camT->position().y, 2.f);  // up on the wall
  }
  EXPECT_FALSE(Log::Contains("cctv on line"));
}

TEST_F(CctvElevatorsLevel, PairedCabinsFaceAlikeAndTheRideIsTheShortWayToALever) {
  Load();
  ASSERT_EQ(elevators.size(), 2u);
  ElevatorCntrl* a = elevators[0];
  ElevatorCntrl* b = elevators[1];
  EXPECT_EQ(a->linkedElevator, b);
  EXPECT_EQ(b->linkedElevator, a);
  // A dot product above 0.999 allows under 3 degrees between the two. The ride test relies on this
  // when it compares offsets from the two cabins without turning them.
  EXPECT_GT(glm::dot(a->transform()->forward(), b->transform()->forward()), 0.999f);
  for (const ElevatorCntrl* el : elevators) {
    EXPECT_TRUE(NavGrid::IsWalkable(Spot(el, -0.35f)));  // inside
    EXPECT_TRUE(NavGrid::IsWalkable(Spot(el, 2.2f)));    // in front
    EXPECT_EQ(el->gameObject()->GetComponentsInChildren<ElevatorTrigger>().size(), 3u);
  }
  // From in front of one cabin, some lever is nearer through the ride than on foot.
  int shorter = 0;
  for (const ElevatorCntrl* from : elevators)
    for (const LeverCntrl* l : GameObject::FindObjectsOfType<LeverCntrl>()) {
      const Vector3 at = NavGrid::ClosestWalkable(l->transform()->position());
      NavLinkedPath route;
      // A negative link marks a route that does not use the cabins, which says nothing about the
      // ride.
      if (!NavGrid::FindLinkedPath(Spot(from, 2.2f), at, route) || route.link < 0) continue;
      std::vector<Vector3> onFoot;
      NavGrid::FindPath(Spot(from, 2.2f), at, onFoot);
      // The ride must save more than 15 m to count: a linked route of 30 m needs a walk of over 45
      // m.
      if (route.length + 15 < Metres(onFoot)) ++shorter;
    }
  EXPECT_GE(shorter, 1);
}

TEST_F(CctvElevatorsLevel, RideCarriesThePlayerToTheSameCornerOfThePartner) {
  Load();
  Awake();
  ElevatorCntrl* a = elevators[0];
  ElevatorCntrl* b = a->linkedElevator;
  PlayerCntrl* p = PlayerCntrl::Instance;
  p->InstantTeleportTo(Spot(a, 2.5f));  // walking up opens the doors
  RunFrames(3);
  EXPECT_TRUE(a->doorsOpened);
  // The doors get time to swing open before the player is put inside.
  RunSeconds(1.2f);
  // A spot off the centre, so that a ride that simply dropped the player in the middle of the
  // partner would fail the offset check.
  const Vector3 corner = Spot(a, -0.6f, 0.55f) + Vector3(0, 0.05f, 0);
  p->InstantTeleportTo(corner);
  RunFrames(3);
  ASSERT_EQ(a->state, State::Riding);
  Vector3 before(0);
  ASSERT_TRUE(RunUntil(
      [&] {
        if (b->state == State::WaitingForPlayerExit) return true;
        // Each check before the arrival overwrites this, so it ends up as the last position seen
        // in the first cabin.
        before = p->transform()->position();
        return false;
      },
      12));
  EXPECT_LT(glm::distance(before, corner), 0.1f);  // still where it stood
  const Vector3 there = p->transform()->position();
  // Both positions are taken relative to their own cabin, so equal offsets mean the same corner.
  // The 2 cm margin leaves room for small movements between frames.
  EXPECT_LT(glm::distance(there - b->transform()->position(), before - a->transform()->position()),
            0.02f);
  EXPECT_EQ(GameData::data->elevatorRides, 1);
  EXPECT_FALSE(a->doorsOpened);
  RunSeconds(1.5f);
  EXPECT_TRUE(b->doorsOpened);
  EXPECT_FALSE(a->playerInside);
}

TEST_F(CctvElevatorsLevel, BotRidesWhenItsGoalIsShorterThroughTheCabins) {
  Load(true);
  Awake();
  auto* bot = GameObject::FindObjectOfType<PlayerBot>();
  ASSERT_NE(bot, nullptr);
  ElevatorCntrl* a = elevators[0];
  ElevatorCntrl* b = a->linkedElevator;
  // Standing before the cabin, its one place left to look at just past the other one.
  PlayerCntrl::Instance->InstantTeleportTo(Spot(a, 4.f));
  // With a single place left to explore, beyond the partner cabin, the bot has no nearer goal to
  // draw it away from the ride.
  bot->explorePoints = {NavGrid::ClosestWalkable(Spot(b, 6.f))};
  ASSERT_TRUE(RunUntil([] { return GameData::data->elevatorRides == 1; }, 60, 1.f / 30.f));
  // The ride has just been counted, so the player should still be at the partner cabin.
  EXPECT_LT(
      glm::distance(PlayerCntrl::Instance->transform()->position(), b->transform()->position()),
      1.5f);
  const ElevatorSkill* skill = bot->Skill<ElevatorSkill>();
  ASSERT_NE(skill, nullptr);
  RunSeconds(3, 1.f / 30.f);
  // Still one ride after three more seconds: the bot did not turn round and go back through the
  // cabins.
  EXPECT_EQ(skill->rides(), 1);
  EXPECT_GT(
      glm::distance(PlayerCntrl::Instance->transform()->position(), b->transform()->position()),
      2.f);  // and walks out on the other side
}

}  // namespace
}  // namespace ns::content
