/*
 * Builds small worlds out of box, sphere and capsule colliders and pins down what ray and overlap
 * queries, trigger events and character controller moves report in them. PhysicsTest supplies the
 * box builder; TriggerTest and ControllerTest derive from it and add a ready scene in SetUp. Query
 * tests ask Physics right after placing objects, while trigger tests have to run frames, because
 * the events come out of the physics step. Controller tests mostly call Move themselves and need
 * no frames. Expected distances follow from the geometry: centre minus half the size along the
 * ray.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

namespace ns {
namespace {

class PhysicsTest : public test::EngineTest {
 protected:
  // Size is the full edge length, so a box at z 3 with depth 0.2 has its near face at 2.9. Tests
  // use the returned pointer without ever freeing it.
  GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, int layer = 0,
                  bool trigger = false) {
    GameObject* g = GameObject::Create(name);
    g->layer = layer;
    g->transform().SetPosition(pos);
    auto* b = g->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return g;
  }
};

// Counts trigger events seen by the object it sits on.
struct TriggerLog : Component {
  int enters = 0, exits = 0;
  std::vector<std::string> otherTags;
  void OnTriggerEnter(Collider& c) override {
    ++enters;
    // Stored as a string of its own, so it can still be read after the other object is gone.
    otherTags.push_back(c.tag());
  }
  void OnTriggerExit(Collider&) override { ++exits; }
};

TEST_F(PhysicsTest, LayersByNameAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Interact"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
  // An unknown name adds no bit. Its lookup gives -1, which must not reach the shift; the result
  // here is 1 + 256 = 257.
  EXPECT_EQ(LayerMask::GetMask("Default", "Interact", "NoSuchLayer"), (1u << 0) | (1u << 8));
  LayerMask::AddLayer(12, "Monsters");
  EXPECT_EQ(LayerMask::NameToLayer("Monsters"), 12);
  // Masks are 32 bits wide, so layer 40 has no bit; the call must leave the name unregistered.
  LayerMask::AddLayer(40, "Bad");
  EXPECT_EQ(LayerMask::NameToLayer("Bad"), -1);
}

// The player's look ray: a wall in front of a usable object hides it, whichever of the two
// layers each is on.
TEST_F(PhysicsTest, WallInFrontHidesObjectOnEitherLayer) {
  const int def = 0, inter = LayerMask::NameToLayer("Interact");
  const uint32_t mask = LayerMask::GetMask("Default", "Interact");
  struct Case {
    int wallLayer, objLayer;
  } cases[] = {{def, inter}, {inter, def}, {def, def}, {inter, inter}};
  for (const Case& c : cases) {
    // Clears the previous case's objects; an old lever would otherwise sit at the same distance as
    // the new one. The layer numbers and the mask were taken before the loop and stay in use
    // across resets.
    Engine::Reset();
    GameObject* wall = Box("wall", {0, 1, 3}, {4, 2, 0.2f}, c.wallLayer);
    GameObject* obj = Box("lever", {0, 1, 5}, {0.5f, 0.5f, 0.5f}, c.objLayer);
    auto hit = Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, mask);
    ASSERT_TRUE(hit) << c.wallLayer << "/" << c.objLayer;
    EXPECT_EQ(hit->transform, &wall->transform());
    EXPECT_NEAR(hit->distance, 2.9f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-5f);
    // Must count for the very next ray, with no frame or sync between. The ray then reaches the
    // lever's near face at 5 - 0.25 = 4.75.
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    hit = Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->transform, &obj->transform());
    EXPECT_NEAR(hit->point.z, 4.75f, 1e-4f);
  }
}

TEST_F(PhysicsTest, RayIgnoresTriggersMaskedLayersAndWhatItStartsIn) {
  Box("trigger", {0, 0, 2}, {2, 2, 0.5f}, 0, true);
  Box("water", {0, 0, 4}, {2, 2, 0.5f}, LayerMask::NameToLayer("Water"));
  Box("ignored", {0, 0, 5}, {2, 2, 0.5f}, LayerMask::NameToLayer("Ignore Raycast"));
  Box("around", {0, 0, 0}, {1, 1, 1});  // the ray starts inside it
  GameObject* far = Box("far", {0, 0, 8}, {2, 2, 0.5f});
  // The direction has length 2 on purpose: callers need not normalise it. Without water and the
  // ignored layer, the first solid face ahead is that of "far", at 8 - 0.25 = 7.75.
  auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 2}, 20,
                              LayerMask::DefaultRaycastLayers & ~LayerMask::Bit(4));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform, &far->transform());
  // A reach of 7.7 ends just short of the face at 7.75.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 7.7f,
                                LayerMask::DefaultRaycastLayers & ~LayerMask::Bit(4)));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 20));     // no direction
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, 0));  // empty mask
  // Everything on: the water box is the first solid thing.
  hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, LayerMask::Everything);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->name(), "water");
}

TEST_F(PhysicsTest, RayAgainstRotatedBoxSphereAndCapsule) {
  GameObject* obb = Box("obb", {0, 0, 5}, {2, 2, 2});
  // Turned by 45 degrees, the box points an edge at the ray, half a diagonal (1.414) before its
  // centre, so the hit is at about 3.586. Either face beside that edge may be reported, hence the
  // absolute value of normal.x.
  obb->transform().SetEulerAngles({0, 45, 0});
  auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5 - std::sqrt(2.f), 1e-4f);
  EXPECT_NEAR(std::fabs(hit->normal.x), std::sqrt(0.5f), 1e-4f);

  // The shapes stand 10 apart in x so that each ray can meet just one of them.
  GameObject* s = GameObject::Create("sphere");
  s->transform().SetPosition({10, 0, 5});
  s->AddComponent<SphereCollider>()->radius = 1;
  hit = Physics::Raycast({10, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4, 1e-4f);

  GameObject* cap = GameObject::Create("capsule");
  cap->transform().SetPosition({20, 0, 5});
  auto* cc = cap->AddComponent<CapsuleCollider>();
  cc->radius = 0.5f;
  // Height includes both caps: the straight part reaches 2 - 0.5 = 1.5 above the centre, so a ray
  // at y 1.2 meets the side, and the top lies at y 2, which is 8 below a ray from y 10.
  cc->height = 4;
  hit = Physics::Raycast({20, 1.2f, 0}, {0, 0, 1});  // side of the cylinder part
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  hit = Physics::Raycast({20, 10, 5}, {0, -1, 0});  // onto the top cap
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8, 1e-4f);
  EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
}

// A collider on a child reports the child, unless the tree is one body.
TEST_F(PhysicsTest, HitTransformIsColliderOrItsBody) {
  GameObject* root = GameObject::Create("statue");
  root->transform().SetPosition({0, 0, 5});
  GameObject* arm = GameObject::Create("arm", &root->transform());
  arm->AddComponent<BoxCollider>();
  auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform, &arm->transform());
  // The root has no collider of its own; the hit is still on the arm's box, but the body above it
  // now claims the result. The next ray has to show this without a frame in between.
  root->AddComponent<Rigidbody>();
  hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform, &root->transform());
}

TEST_F(PhysicsTest, MovedCollidersAreSeenNextFrameOrAfterSync) {
  GameObject* wall = Box("wall", {0, 0, 5}, {2, 2, 0.2f});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  wall->transform().SetPosition({50, 0, 5});
  // Makes the move visible to queries at once, without running a frame.
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  // The last sync left the wall at x 50, so a hit at 7 - 0.1 = 6.9 shows that the frame itself
  // picked up this move.
  wall->transform().SetPosition({0, 0, 7});
  RunFrames(1);
  auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 6.9f, 1e-4f);
  // Far outside the first colliders: the grid grows.
  Box("distant", {3000, 0, 3000}, {1, 1, 1});
  EXPECT_TRUE(Physics::Raycast({3000, 0, 2990}, {0, 0, 1}));
}

TEST_F(PhysicsTest, OverlapSphereFindsSolidsOnMask) {
  Box("a", {0, 0, 0}, {1, 1, 1});
  Box("b", {1.4f, 0, 0}, {1, 1, 1}, 0, true);
  Box("c", {0, 0, 3}, {1, 1, 1});
  // The sphere covers x from 0.4 to 1.4 and so cuts 0.1 into "a", which ends at 0.5. Its centre
  // touches "b" as well, but triggers are left out, and "c" starts at z 2.5.
  auto found = Physics::OverlapSphere({0.9f, 0, 0}, 0.5f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->name(), "a");
  EXPECT_TRUE(Physics::OverlapSphere({0.9f, 0, 0}, 0.5f, LayerMask::Bit(3)).empty());
}

class TriggerTest : public PhysicsTest {
 protected:
  // The volume spans z 4 to 6. With a radius of 0.4, the mover overlaps it from about z 3.6 to 6.4
  // and starts well outside at z 0.
  void SetUp() override {
    PhysicsTest::SetUp();
    volume = Box("volume", {0, 1, 5}, {2, 2, 2}, 0, true);
    volumeLog = volume->AddComponent<TriggerLog>();
    mover = GameObject::Create("mover");
    mover->tag = "Player";
    moverCollider = mover->AddComponent<CapsuleCollider>();
    moverCollider->center = {0, 1, 0};
    moverCollider->radius = 0.4f;
    moverLog = mover->AddComponent<TriggerLog>();
  }
  // Moves the mover one physics step at a time along z.
  void WalkTo(float z, float stepLen = 0.1f) {
    // The clamp shortens the last step so that the walk lands on z instead of swinging around it;
    // the tolerance absorbs float rounding. stepLen must be above zero or the loop never ends.
    // Steps of 0.1 put some 28 positions inside the volume, so the overlap cannot be jumped over.
    while (std::fabs(mover->transform().position().z - z) > 1e-4f) {
      Vector3 p = mover->transform().position();
      p.z += std::clamp(z - p.z, -stepLen, stepLen);
      mover->transform().SetPosition(p);
      RunFrames(1, Time::fixedDeltaTime);
    }
  }
  GameObject* volume = nullptr;
  GameObject* mover = nullptr;
  CapsuleCollider* moverCollider = nullptr;
  TriggerLog* volumeLog = nullptr;
  TriggerLog* moverLog = nullptr;
};

TEST_F(TriggerTest, WalkingThroughGivesOneEnterAndOneExitOnBothObjects) {
  mover->AddComponent<TriggerLog>()->SetEnabled(false);  // disabled: hears nothing
  RunFrames(2);
  WalkTo(10);
  EXPECT_EQ(volumeLog->enters, 1);
  EXPECT_EQ(volumeLog->exits, 1);
  EXPECT_EQ(moverLog->enters, 1);
  EXPECT_EQ(moverLog->exits, 1);
  // Index 1 is the disabled log, added after the one from SetUp.
  EXPECT_EQ(mover->GetComponents<TriggerLog>()[1]->enters, 0);
  ASSERT_EQ(volumeLog->otherTags.size(), 1u);
  EXPECT_EQ(volumeLog->otherTags[0], "Player");
  RunFrames(10);  // standing still outside: nothing more
  EXPECT_EQ(volumeLog->enters, 1);
  EXPECT_EQ(volumeLog->exits, 1);
}

TEST_F(TriggerTest, DisablingInsideEndsSilentlyAndEnablingEntersAgain) {
  WalkTo(5);
  ASSERT_EQ(volumeLog->enters, 1);
  // The pair is forgotten without an exit, so enabling the collider again on the same spot counts
  // as a new enter.
  moverCollider->SetEnabled(false);
  RunFrames(5);
  EXPECT_EQ(volumeLog->exits, 0);
  moverCollider->SetEnabled(true);
  RunFrames(2);
  EXPECT_EQ(volumeLog->enters, 2);
  EXPECT_EQ(volumeLog->exits, 0);
  // Deactivating the whole object, or destroying it, ends the pair silently as well.
  mover->SetActive(false);
  RunFrames(2);
  mover->SetActive(true);
  RunFrames(2);
  EXPECT_EQ(volumeLog->enters, 3);
  // Only volumeLog is read from here on; moverCollider and moverLog belong to the destroyed
  // object.
  Destroy(mover);
  RunFrames(3);
  EXPECT_EQ(volumeLog->exits, 0);
}

TEST_F(TriggerTest, VolumeSwitchedOffAndOnAroundAStillColliderEntersAgain) {
  WalkTo(5);
  auto* vc = volume->GetComponent<BoxCollider>();
  // This time the volume is switched while the mover stands still, so a new pair must form without
  // any movement, and both sides count a second enter.
  vc->SetEnabled(false);
  RunFrames(2);
  vc->SetEnabled(true);
  RunFrames(2);
  EXPECT_EQ(volumeLog->enters, 2);
  EXPECT_EQ(moverLog->enters, 2);
  EXPECT_EQ(volumeLog->exits, 0);
}

TEST_F(TriggerTest, OwnTreeDoesNotTriggerAndSolidsAloneDoNot) {
  GameObject* child = GameObject::Create("child", &volume->transform());
  child->AddComponent<SphereCollider>();  // inside its own root's volume
  GameObject* a = Box("wallA", {20, 0, 0}, {1, 1, 1});
  auto* logA = a->AddComponent<TriggerLog>();
  // Overlaps wallA between x 20 and 20.5, yet neither box is a trigger, so no event is due.
  Box("wallB", {20.5f, 0, 0}, {1, 1, 1});
  RunFrames(3);
  EXPECT_EQ(volumeLog->enters, 0);
  EXPECT_EQ(logA->enters, 0);
}

TEST_F(TriggerTest, HandlerThatDisablesTheOtherColliderIsSafe) {
  struct Killer : Component {
    void OnTriggerEnter(Collider& c) override { c.SetEnabled(false); }
  };
  volume->AddComponent<Killer>();
  // The collider goes off on first contact, near z 3.6. The walk still finishes, because WalkTo
  // moves the transform and not the collider.
  WalkTo(5);
  EXPECT_FALSE(moverCollider->enabled());
  // The mover's own enter is dropped: its collider was switched off first.
  EXPECT_EQ(moverLog->enters, 0);
  WalkTo(10);
  EXPECT_EQ(volumeLog->exits, 0);
}

class ControllerTest : public PhysicsTest {
 protected:
  // The floor's top is at y 0. The player starts at the origin with its feet 0.1 above it.
  void SetUp() override {
    PhysicsTest::SetUp();
    Box("floor", {0, -0.5f, 0}, {100, 1, 100});
    player = GameObject::Create("player");
    cc = player->AddComponent<CharacterController>();
  }
  GameObject* player = nullptr;
  CharacterController* cc = nullptr;
};

// The player's way of moving: the controller moved from FixedUpdate, triggers after the step.
TEST_F(ControllerTest, ControllerMovedEachStepEntersAndLeavesATriggerOnce) {
  struct Walker : Component {
    CharacterController* cc = nullptr;
    void FixedUpdate() override { cc->Move(Vector3(0, -0.2f, 0.1f)); }
  };
  GameObject* volume = Box("volume", {0, 1.5f, 5}, {3, 2, 1}, 0, true);  // clear of the floor
  auto* log = volume->AddComponent<TriggerLog>();
  // The pointer is filled in before any frame runs, so the first FixedUpdate already finds it set.
  player->AddComponent<Walker>()->cc = cc;
  // Passing z 7 takes more than 70 moves of 0.1, which puts the player well beyond the volume's
  // far face at 5.5.
  RunSeconds(2);
  EXPECT_GT(player->transform().position().z, 7);
  EXPECT_EQ(log->enters, 1);
  EXPECT_EQ(log->exits, 1);
}

TEST_F(ControllerTest, FallsOntoFloorAndStandsOnIt) {
  player->transform().SetPosition({0, 0.5f, 0});
  // Asks for 2.0 of fall where 0.6 is enough, so the floor has to swallow the rest.
  for (int i = 0; i < 10; ++i) cc->Move({0, -0.2f, 0});
  EXPECT_TRUE(cc->isGrounded());
  // Feet at centre - height / 2 = position + 0.1.
  EXPECT_NEAR(player->transform().position().y, -0.1f, 0.03f);
}

TEST_F(ControllerTest, NeverTunnelsThroughThinWall) {
  Box("wall", {0, 1, 2}, {10, 2, 0.2f});
  // The wall is 0.2 thick with its near face at 1.9. A move of 5 or 50 would land far behind it if
  // just the end position were tested. Even the shortest step asks for 40 x 0.1 = 4, enough to
  // reach the wall.
  for (float stepLen : {0.1f, 0.3f, 1.f, 5.f, 50.f}) {
    player->transform().SetPosition({0, 0, 0});
    for (int i = 0; i < 40; ++i) cc->Move(Vector3(0, -0.2f, stepLen));
    float z = player->transform().position().z;
    EXPECT_LT(z, 1.9f - cc->radius + 0.01f) << stepLen;
    EXPECT_GT(z, 1.9f - cc->radius - 0.05f) << stepLen;
    // Flags describe the last Move, which was still pushing into the wall.
    EXPECT_TRUE(cc->collisionFlags() & int(CollisionFlags::Sides));
  }
}

TEST_F(ControllerTest, SlidesAlongWallAtAnAngleAndStopsInCorner) {
  Box("wallZ", {0, 1, 3}, {20, 2, 0.2f});  // across +z
  Box("wallX", {5, 1, 0}, {0.2f, 2, 20});  // across +x
  player->transform().SetPosition({0, 0, 0});
  Vector3 dir = Vec3::Normalized(Vector3(0.5f, 0, 1)) * 0.08f;
  // Each step is about 0.036 in x and 0.072 in z. Forty of them ask for 2.86 in z, enough to touch
  // wallZ, and 1.43 in x, which must survive the contact.
  for (int i = 0; i < 40; ++i) cc->Move(dir + Vector3(0, -0.2f, 0));
  Vector3 p = player->transform().position();
  EXPECT_NEAR(p.z, 2.9f - cc->radius, 0.03f);  // against the wall...
  EXPECT_GT(p.x, 1.f);                         // ...and still sliding along it
  // Another 200 steps ask for 7.2 more in x, so wallX stops the slide and the player ends in the
  // corner.
  for (int i = 0; i < 200; ++i) cc->Move(dir + Vector3(0, -0.2f, 0));
  p = player->transform().position();
  EXPECT_NEAR(p.x, 4.9f - cc->radius, 0.03f);
  EXPECT_NEAR(p.z, 2.9f - cc->radius, 0.03f);
  Vector3 before = p;
  // Pushing into the corner again must not make the player jitter or squeeze out.
  cc->Move(dir);
  EXPECT_LT(Vec3::Distance(player->transform().position(), before), 0.01f);
}

TEST_F(ControllerTest, PassesTriggersAndOwnCollidersAndRotatedWallsBlock) {
  Box("trigger", {0, 1, 2}, {4, 2, 0.5f}, 0, true);
  GameObject* child = GameObject::Create("held", &player->transform());
  child->transform().SetLocalPosition({0, 1, 0.5f});
  // This box sits in front of the player and would block each step if the controller collided with
  // its own tree.
  child->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
  // At 40 wide, the wall is too long for the player to slide round its end in 100 moves.
  GameObject* obb = Box("obb", {0, 1, 6}, {40, 2, 0.2f});
  obb->transform().SetEulerAngles({0, 30, 0});
  player->transform().SetPosition({0, 0, 0});
  for (int i = 0; i < 100; ++i) cc->Move({0, -0.2f, 0.1f});
  Vector3 p = player->transform().position();
  EXPECT_GT(p.z, 3.f);  // through the trigger
  // Against the rotated wall, sliding along it, never through it.
  Vector3 local = obb->transform().InverseTransformPoint(p + Vector3(0, 1, 0));
  // Measured in the wall's own frame, where its near face is at z -0.1 whatever its rotation. The
  // lift by 1 changes just the local y.
  EXPECT_NEAR(local.z, -0.1f - cc->radius, 0.03f);
  EXPECT_FALSE(cc->Move({0, 0, 0}) & int(CollisionFlags::Above));
  cc->SetEnabled(false);
  Vector3 q = player->transform().position();
  cc->Move({0, 0, 5});
  EXPECT_EQ(player->transform().position(), q);  // a disabled controller does not move
}

}  // namespace
}  // namespace ns
