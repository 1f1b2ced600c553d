#pragma once
// World-space collision shapes and the geometric tests between them. Used by the physics world
// only; colliders turn themselves into a Shape whenever their transform changes.
#include "engine/core/Math.h"

namespace ns {

struct Shape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  // Box: centre, unit axes and half extents. Sphere: centre and radius. Capsule: the inner
  // segment a-b and radius (a == b for a sphere as well, so both share the segment code).
  Vector3 center{0};
  Vector3 axis[3] = {Vec3::right, Vec3::up, Vec3::forward};
  Vector3 half{0.5f};
  Vector3 a{0}, b{0};
  float radius = 0;
  Bounds aabb;

  static Shape MakeBox(const Vector3& c, const Vector3 axes[3], const Vector3& half);
  static Shape MakeSphere(const Vector3& c, float r);
  static Shape MakeCapsule(const Vector3& a, const Vector3& b, float r);
  bool isRound() const { return kind != Kind::Box; }
};

namespace geom {
// Signed distance from p to the shape's surface (negative inside); *normal gets the outward
// direction of steepest increase.
float SignedDistance(const Shape& s, const Vector3& p, Vector3* normal = nullptr);
// Point of segment p0-p1 where the shape's signed distance is least (the distance is convex
// along the segment, so a ternary search finds it).
Vector3 DeepestOnSegment(const Shape& s, const Vector3& p0, const Vector3& p1);
// Ray against shape, dir unit length. A ray that starts inside a shape does not hit it.
bool Ray(const Shape& s, const Vector3& origin, const Vector3& dir, float maxDist, float& t,
         Vector3& normal);
bool Overlap(const Shape& x, const Shape& y);
// Closest point of segment p0-p1 to point q.
Vector3 ClosestOnSegment(const Vector3& p0, const Vector3& p1, const Vector3& q);
}  // namespace geom

}  // namespace ns
