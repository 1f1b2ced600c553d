/*
 * Geometry for two families of shape: oriented boxes, and round shapes made of a core segment and
 * a radius. Nearly everything rests on signed distance, negative inside, whose normal points out
 * of the surface. A round shape is tested against another shape by finding the deepest point of
 * its segment and comparing the distance there with its radius; box pairs use separating axes
 * instead. The Make functions fill the bounding box along with the shape, and Overlap uses it as
 * an early rejection.
 */
#include "engine/physics/Shape.h"

#include <limits>

namespace ns {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

Vector3 ToLocal(const Shape& s, const Vector3& p) {
  // Plain dot products are enough because the axes are expected to be unit length and at right
  // angles; scale lives in half.
  Vector3 d = p - s.center;
  return {glm::dot(d, s.axis[0]), glm::dot(d, s.axis[1]), glm::dot(d, s.axis[2])};
}
Vector3 ToWorldDir(const Shape& s, const Vector3& v) {
  return s.axis[0] * v.x + s.axis[1] * v.y + s.axis[2] * v.z;
}

// Outside, the distance is the length of the overshoot past the faces: half size 1 and local point
// (4, 5, 0) give (3, 4, 0), so 5. Inside, it is the nearest face: (0.5, 0.9, 0) gives -0.1 with
// the normal along +Y.
float BoxDistance(const Shape& s, const Vector3& p, Vector3* normal) {
  Vector3 l = ToLocal(s, p);
  Vector3 q = glm::abs(l) - s.half;
  Vector3 outside = glm::max(q, Vector3(0));
  float out = glm::length(outside);
  if (out > 0) {
    if (normal) {
      Vector3 n = outside * glm::sign(l);
      *normal = ToWorldDir(s, n / out);
    }
    return out;
  }
  int i = q.x > q.y ? (q.x > q.z ? 0 : 2) : (q.y > q.z ? 1 : 2);
  if (normal) {
    Vector3 n{0};
    // A point exactly in the middle takes the positive face, so the normal is never zero.
    n[i] = l[i] >= 0 ? 1.f : -1.f;
    *normal = ToWorldDir(s, n);
  }
  return q[i];
}

// Expects a unit direction, which removes the leading factor of the quadratic. Gives the entry
// point only; a start inside makes the nearer root negative and counts as no hit.
bool RaySphere(const Vector3& c, float r, const Vector3& o, const Vector3& d, float& t) {
  Vector3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  if (cc > 0 && b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t >= 0;
}

// Ray against the side of the cylinder around segment a-b (radius r), within the segment.
bool RayCylinder(const Vector3& a, const Vector3& b, float r, const Vector3& o, const Vector3& d,
                 float& t) {
  Vector3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  if (len2 < 1e-12f) return false;
  Vector3 ao = o - a;
  // Removing the part along the axis turns the problem into a ray against a circle.
  Vector3 dp = d - ab * (glm::dot(d, ab) / len2);
  Vector3 op = ao - ab * (glm::dot(ao, ab) / len2);
  float A = glm::dot(dp, dp);
  // A ray parallel to the axis can only enter through the end spheres, which Ray tests separately.
  if (A < 1e-12f) return false;
  float B = glm::dot(dp, op);
  float C = glm::dot(op, op) - r * r;
  float disc = B * B - A * C;
  if (disc < 0) return false;
  float tt = (-B - std::sqrt(disc)) / A;
  if (tt < 0) return false;
  float h = glm::dot(ao + d * tt, ab) / len2;
  if (h < 0 || h > 1) return false;
  t = tt;
  return true;
}

// Projection radius of a box on an axis.
float BoxRadius(const Shape& s, const Vector3& ax) {
  return s.half.x * std::fabs(glm::dot(s.axis[0], ax)) +
         s.half.y * std::fabs(glm::dot(s.axis[1], ax)) +
         s.half.z * std::fabs(glm::dot(s.axis[2], ax));
}

bool BoxBox(const Shape& x, const Shape& y) {
  Vector3 d = y.center - x.center;
  auto separated = [&](const Vector3& ax) {
    float l2 = glm::dot(ax, ax);
    // Parallel edges give a cross product near zero, an axis that proves nothing, so it must not
    // count as separating.
    if (l2 < 1e-10f) return false;
    return std::fabs(glm::dot(d, ax)) > BoxRadius(x, ax) + BoxRadius(y, ax);
  };
  // Three face axes from each box and nine edge pairs; one axis with a gap is enough to rule out
  // overlap. Boxes that just touch do overlap.
  for (int i = 0; i < 3; ++i)
    if (separated(x.axis[i]) || separated(y.axis[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(glm::cross(x.axis[i], y.axis[j]))) return false;
  return true;
}
}  // namespace

Shape Shape::MakeBox(const Vector3& c, const Vector3 axes[3], const Vector3& half) {
  Shape s;
  s.kind = Kind::Box;
  s.center = c;
  for (int i = 0; i < 3; ++i) s.axis[i] = axes[i];
  s.half = half;
  Vector3 e{0};
  // Each world extent sums what the three box axes contribute. Half sizes of 1 turned 45 degrees
  // about Y give about 0.71 + 0.71 = 1.41 along X and Z.
  for (int i = 0; i < 3; ++i) e += glm::abs(axes[i]) * half[i];
  s.aabb.center = c;
  s.aabb.extents = e;
  return s;
}

Shape Shape::MakeSphere(const Vector3& c, float r) {
  // A sphere is stored as a capsule with both ends equal, so the distance code needs no case for
  // it.
  Shape s = MakeCapsule(c, c, r);
  s.kind = Kind::Sphere;
  return s;
}

Shape Shape::MakeCapsule(const Vector3& a, const Vector3& b, float r) {
  Shape s;
  s.kind = Kind::Capsule;
  s.a = a;
  s.b = b;
  s.center = (a + b) * 0.5f;
  s.radius = r;
  Vector3 lo = glm::min(a, b) - Vector3(r), hi = glm::max(a, b) + Vector3(r);
  s.aabb.center = (lo + hi) * 0.5f;
  s.aabb.extents = (hi - lo) * 0.5f;
  return s;
}

namespace geom {

Vector3 ClosestOnSegment(const Vector3& p0, const Vector3& p1, const Vector3& q) {
  Vector3 d = p1 - p0;
  float l2 = glm::dot(d, d);
  if (l2 < 1e-12f) return p0;
  float t = Mathf::Clamp01(glm::dot(q - p0, d) / l2);
  return p0 + d * t;
}

float SignedDistance(const Shape& s, const Vector3& p, Vector3* normal) {
  if (s.kind == Shape::Kind::Box) return BoxDistance(s, p, normal);
  Vector3 c = ClosestOnSegment(s.a, s.b, p);
  Vector3 v = p - c;
  float len = glm::length(v);
  // On the core segment itself there is no direction outwards, so up is used.
  if (normal) *normal = len > 1e-6f ? v / len : Vec3::up;
  return len - s.radius;
}

Vector3 DeepestOnSegment(const Shape& s, const Vector3& p0, const Vector3& p1) {
  if (Vec3::SqrMagnitude(p1 - p0) < 1e-10f) return p0;
  auto f = [&](float t) { return SignedDistance(s, p0 + (p1 - p0) * t); };
  // Convexity: not falling at one end means that end is a deepest point. This settles the
  // common cases (standing on a floor, leaning on a wall) with a few evaluations.
  constexpr float kProbe = 1e-3f;
  float f0 = f(0), f1 = f(1);
  if (f(kProbe) >= f0) return p0;
  if (f(1 - kProbe) >= f1) return p1;
  float lo = 0, hi = 1;
  // Each round keeps two thirds of the range; after 18 rounds less than a thousandth of the
  // segment is left.
  for (int i = 0; i < 18; ++i) {
    float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (f(m1) <= f(m2))
      hi = m2;
    else
      lo = m1;
  }
  // A flat bottom (segment through a box face) would leave us anywhere on the plateau; prefer
  // the ends when they are as deep, so the result is stable from step to step.
  float t = (lo + hi) * 0.5f;
  float ft = f(t);
  if (f0 <= ft + 1e-6f) return p0;
  if (f1 <= ft + 1e-6f) return p1;
  return p0 + (p1 - p0) * t;
}

bool Ray(const Shape& s, const Vector3& o, const Vector3& d, float maxDist, float& t,
         Vector3& normal) {
  if (s.kind == Shape::Kind::Box) {
    Vector3 lo = ToLocal(s, o);
    Vector3 ld{glm::dot(d, s.axis[0]), glm::dot(d, s.axis[1]), glm::dot(d, s.axis[2])};
    float tmin = -kInf, tmax = kInf;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(ld[i]) < 1e-12f) {
        if (lo[i] < -s.half[i] || lo[i] > s.half[i]) return false;
        continue;
      }
      float inv = 1.f / ld[i];
      float t1 = (-s.half[i] - lo[i]) * inv, t2 = (s.half[i] - lo[i]) * inv;
      // The ray enters by the low face when moving along the axis and by the high face when moving
      // against it. From x = -5 towards a box of half size 1, entry is at 4 and the normal is -X.
      float sg = -1;
      if (t1 > t2) {
        std::swap(t1, t2);
        sg = 1;
      }
      if (t1 > tmin) {
        tmin = t1;
        axis = i;
        sign = sg;
      }
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    }
    // A negative entry distance means the box is behind the origin or contains it; neither is a
    // hit.
    if (axis < 0 || tmin < 0 || tmin > maxDist) return false;
    t = tmin;
    Vector3 n{0};
    n[axis] = sign;
    normal = ToWorldDir(s, n);
    return true;
  }
  // Starting inside is no hit, as with boxes. It also lets the smallest distance among the caps
  // and the side be the true entry point.
  if (SignedDistance(s, o) < 0) return false;
  float best = kInf, tt;
  if (RaySphere(s.a, s.radius, o, d, tt)) best = tt;
  if (s.kind == Shape::Kind::Capsule) {
    if (RaySphere(s.b, s.radius, o, d, tt)) best = std::min(best, tt);
    if (RayCylinder(s.a, s.b, s.radius, o, d, tt)) best = std::min(best, tt);
  }
  if (best > maxDist) return false;
  t = best;
  Vector3 p = o + d * t;
  normal = Vec3::Normalized(p - ClosestOnSegment(s.a, s.b, p));
  return true;
}

bool Overlap(const Shape& x, const Shape& y) {
  if (!x.aabb.Intersects(y.aabb)) return false;
  if (x.kind == Shape::Kind::Box && y.kind == Shape::Kind::Box) return BoxBox(x, y);
  // Swapped so that the round shape comes first; two boxes were handled above, so this recurses
  // once at most.
  if (x.kind == Shape::Kind::Box) return Overlap(y, x);
  // x is round: its segment against y's signed distance.
  Vector3 p = DeepestOnSegment(y, x.a, x.b);
  return SignedDistance(y, p) <= x.radius;
}

}  // namespace geom
}  // namespace ns
