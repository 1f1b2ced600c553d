/*
 * Moves an upright capsule through the world by small advances and push-outs. A call syncs the
 * registry, gathers the solids near the whole sweep, then after each short step pushes the capsule
 * out of whatever it has entered; motion along a surface survives the push, and that is the slide.
 * The transform is written once, after the last step, and the registry entry is refreshed straight
 * after it. Flags, grounded state and velocity describe the latest call alone.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace ns {

namespace {
constexpr int kMaxSubSteps = 400;
constexpr int kResolveIterations = 4;
constexpr float kGroundNormalY = 0.7f;  // about 45 degrees: steeper counts as a wall
}  // namespace

int CharacterController::Move(const Vector3& delta) {
  flags_ = 0;
  grounded_ = false;
  if (!isActiveAndEnabled() || !std::isfinite(delta.x) || !std::isfinite(delta.y) ||
      !std::isfinite(delta.z)) {
    velocity_ = Vec3::zero;
    return 0;
  }
  auto& world = PhysicsWorld::Get();
  world.Sync();
  Transform* t = transform();
  const Vector3 start = t->position();
  const Shape self = PhysicsWorld::ShapeOf(this);
  const float r = self.radius;
  // Segment ends relative to the start position, so the capsule can be rebuilt at any trial
  // position without touching the transform.
  const Vector3 toA = self.a - start, toB = self.b - start;
  Transform* myRoot = t->root();

  // Everything solid that the swept capsule could touch, gathered once.
  Bounds sweep = self.aabb;
  Bounds end = self.aabb;
  end.center += delta;
  sweep.Encapsulate(end);
  sweep.extents += Vector3(skinWidth + 0.01f);
  std::vector<const Shape*> solids;
  world.Query(sweep, [&](PhysicsWorld::Entry& e) {
    Collider* c = e.collider;
    if (c == this || c->isTrigger || e.root == myRoot || !c->isActiveAndEnabled()) return;
    solids.push_back(&e.shape);
  });

  // Short steps: a step never carries the capsule's core past the middle of a thin wall.
  const float maxStep = std::clamp(r * 0.5f, 0.02f, 0.25f);
  const float len = glm::length(delta);
  // With radius 0.4 the longest step is 0.2, so a move of 0.9 gives ceil(4.5) = 5 steps of 0.18.
  const int steps = std::clamp(int(std::ceil(len / maxStep)), 1, kMaxSubSteps);
  const Vector3 step = delta / float(steps);

  Vector3 pos = start;
  for (int i = 0; i < steps; ++i) {
    pos += step;
    for (int it = 0; it < kResolveIterations; ++it) {
      bool pushed = false;
      Bounds here = self.aabb;
      here.center += pos - start;
      here.extents += Vector3(skinWidth);
      for (const Shape* s : solids) {
        if (!here.Intersects(s->aabb)) continue;
        Vector3 a = pos + toA, b = pos + toB;
        Vector3 p = geom::DeepestOnSegment(*s, a, b);
        Vector3 n;
        float d = geom::SignedDistance(*s, p, &n);
        // Contact counts within the skin, but only penetration pushes: with radius 0.4 and skin
        // 0.02, a distance of 0.41 sets a flag and moves nothing.
        if (d - r < skinWidth) {
          if (n.y >= kGroundNormalY)
            flags_ |= int(CollisionFlags::Below);
          else if (n.y <= -kGroundNormalY)
            flags_ |= int(CollisionFlags::Above);
          else
            flags_ |= int(CollisionFlags::Sides);
        }
        if (d < r) {
          Vector3 push = n;
          // Standing on something: stay put rather than slide down a gentle slope, and never be
          // lifted by a wall.
          if (n.y < kGroundNormalY && n.y > -kGroundNormalY) {
            push.y = 0;
            float l = glm::length(push);
            push = l > 1e-6f ? push / l : n;
          }
          // A flattened push must travel further to clear the same depth: normal (0.8, 0.6, 0)
          // becomes (1, 0, 0), so a depth of 0.08 needs 0.08 / 0.8 = 0.1.
          float denom = std::max(glm::dot(push, n), 0.2f);
          pos += push * ((r - d) / denom);
          pushed = true;
        }
      }
      if (!pushed) break;
    }
  }
  grounded_ = (flags_ & int(CollisionFlags::Below)) != 0;
  t->SetPosition(pos);
  world.Refresh(this);
  float dt = Time::deltaTime;
  // Measured from the distance really covered, so a blocked move reports a lower speed than was
  // asked for.
  velocity_ = dt > 0 ? (pos - start) / dt : Vec3::zero;
  return flags_;
}

}  // namespace ns
