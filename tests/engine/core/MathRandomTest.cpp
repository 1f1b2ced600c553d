/*
 * Pins down the conventions the rest of the engine's maths relies on: axis directions, rotation
 * order, parent and child transforms, frustum tests and the ends of random ranges. Rotations are
 * mostly checked by applying them to unit vectors or by the angle between them, and random results
 * are made repeatable by seeding first.
 */
#include "engine/core/Math.h"

#include "support/TestWorld.h"

namespace ns::test {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(MathTest, WorldConventions) {
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::forward, Vec3::right);
  Vector3 tipped = Quat::Euler(30, 0, 0) * Vec3::forward;
  EXPECT_LT(tipped.y, 0) << "a positive pitch tips +Z downward";
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3::right, Vec3::up);
  // Z, then X, then Y.
  Quaternion composed = Quat::Euler(0, 40, 0) * Quat::Euler(20, 0, 0) * Quat::Euler(0, 0, 10);
  // The rightmost factor acts first, so the product above turns about Z, then X, then Y.
  EXPECT_NEAR(Quat::Angle(composed, Quat::Euler(20, 40, 10)), 0, 1e-3f);
}

TEST(MathTest, EulerRoundTripAndLookRotation) {
  for (Vector3 e :
       {Vector3(10, 20, 30), Vector3(350, 270, 5), Vector3(0, 180, 0), Vector3(80, 45, 0)}) {
    Vector3 back = Quat::ToEuler(Quat::Euler(e));
    // Different Euler triples can describe the same rotation, so the rotations are compared and
    // not the three numbers.
    EXPECT_NEAR(Quat::Angle(Quat::Euler(back), Quat::Euler(e)), 0, 1e-2f);
  }
  ExpectNear(Quat::LookRotation(Vec3::right) * Vec3::forward, Vec3::right);
  ExpectNear(Quat::LookRotation(Vector3(0, 0, -1)) * Vec3::up, Vec3::up);
  Quaternion half = Quat::Lerp(Quat::Identity(), Quat::Euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(Quat::ToEuler(half).y, 45, 0.5f);
}

TEST(MathTest, TransformsBetweenLocalAndWorld) {
  // This is a plain TEST without the engine fixture, so it empties the world before and after
  // itself.
  Engine::Reset();
  auto* parent = GameObject::Create("p");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  auto* child = GameObject::Create("c", &parent->transform());
  child->transform().SetLocalPosition({0, 0, 2});
  // The parent's 90 degree yaw turns the child's local +Z into world +X: 10 + 2 = 12.
  ExpectNear(child->transform().position(), {12, 0, 0});
  ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 2});
  // Passing true keeps the world position when the parent goes; keeping the local one would give
  // (0, 0, 2).
  child->transform().SetParent(nullptr, true);
  ExpectNear(child->transform().position(), {12, 0, 0});
  Engine::Reset();
}

TEST(MathTest, FrustumSeesBoxesInFrontOnly) {
  // A camera at the origin looking along +Z (view = identity in our left-handed convention,
  // projection flips Z into GL's clip space).
  Matrix4 proj = glm::perspective(glm::radians(60.f), 16.f / 9.f, 0.1f, 100.f);
  Matrix4 flip(1);
  flip[2][2] = -1;
  auto planes = GeometryUtility::CalculateFrustumPlanes(proj * flip);
  EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 10}, Vector3(1))));
  EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, -10}, Vector3(1))));
  // At depth 10 the view reaches 10 * tan(30°) * 16/9, about 10.3, to each side, so a box at x =
  // 50 is well outside.
  EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds({50, 0, 10}, Vector3(1))));
  EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 0}, Vector3(1))))
      << "a box around the eye intersects the near plane";
}

TEST(RandomTest, IntegerUpperBoundExcludedFloatBoundsIncluded) {
  Random::InitState(7);
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 3000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++seen[v];
  }
  // About 1000 of each value are expected; the fixed seed makes the counts the same on each run.
  for (int c : seen) EXPECT_GT(c, 800);
  // An empty range returns its lower bound, although the upper one is normally excluded.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(-2, -1), -2);
  for (int i = 0; i < 10000; ++i) {
    float f = Random::Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
  }
  // Both ends of the float range are reachable.
  EXPECT_EQ(Random::UnitFromBits(0), 0.f);
  EXPECT_EQ(Random::UnitFromBits(0xffffffffu), 1.f);
  // Input only 256 below the maximum must already give less than 1, so the top end is not reached
  // from a wide band of values.
  EXPECT_LT(Random::UnitFromBits(0xfffffeffu), 1.f);
}

TEST(RandomTest, SameSeedSameSequence) {
  Random::InitState(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
  // Seeding again must restart the sequence from its beginning, whatever was drawn before.
  Random::InitState(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), a[i]);
}

}  // namespace
}  // namespace ns::test
