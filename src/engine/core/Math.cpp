/*
 * Implements the scalar, vector, rotation, box and frustum math, taking and returning angles in
 * degrees. The angle helpers build on Repeat through DeltaAngle, so they take the short way round,
 * and Euler is composed from AngleAxis turns. The vector helpers check for zero or tiny lengths
 * before they divide. The frustum functions work as a pair: one takes planes out of a
 * view-projection matrix, the other tests a box against them.
 */
#include "engine/core/Math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace ns {

namespace Mathf {
float Repeat(float t, float length) {
  if (length <= 0) return 0;
  // Floor, unlike fmod, brings negative input into range: Repeat(-30, 360) is -30 + 360 = 330. The
  // clamp catches rounding at the ends.
  return Clamp(t - std::floor(t / length) * length, 0.f, length);
}
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.f);
  // PingPong(5, 3): 5 stays 5 within 0..6, then 3 - |5 - 3| = 1.
  return length - std::fabs(t - length);
}
float DeltaAngle(float current, float target) {
  // From 350 to 10, -340 repeats to 20; from 10 to 350, 340 becomes -20.
  float d = Repeat(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Aims at current + d and not at target: from 350 to 10 it steps up towards 370, so the result
  // can lie outside 0..360.
  return MoveTowards(current, current + d, maxDelta);
}
float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The curve 3t² - 2t³ is level at both ends; t = 0.25 becomes 0.15625.
  t = -2.f * t * t * t + 3.f * t * t;
  return to * t + from * (1.f - t);
}

namespace {
// First and second derivatives are zero at 0 and 1, so neighbouring noise cells join without
// creases.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Grad(int h, float x, float y) {
  switch (h & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}
int Hash(int x, int y) {
  // Unsigned on purpose: the products wrap, which would be undefined for int.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return int(h ^ (h >> 16));
}
}  // namespace

// Gradient noise in [0, 1].
float PerlinNoise(float x, float y) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float xf = x - float(xi), yf = y - float(yi);
  float u = Fade(xf), v = Fade(yf);
  float n00 = Grad(Hash(xi, yi), xf, yf);
  float n10 = Grad(Hash(xi + 1, yi), xf - 1, yf);
  float n01 = Grad(Hash(xi, yi + 1), xf, yf - 1);
  float n11 = Grad(Hash(xi + 1, yi + 1), xf - 1, yf - 1);
  float nx0 = n00 + u * (n10 - n00), nx1 = n01 + u * (n11 - n01);
  // At whole-number coordinates the corner offset is zero, so the noise is 0.5 there.
  return Clamp01(0.5f + 0.5f * (nx0 + v * (nx1 - nx0)) * 0.7071f);
}
}  // namespace Mathf

namespace Vec3 {
Vector3 Normalized(const Vector3& v) {
  float l = glm::length(v);
  return l > 1e-5f ? v / l : Vector3(0);
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
  return a + (b - a) * Mathf::Clamp01(t);
}
Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDelta) {
  Vector3 d = target - cur;
  float l = glm::length(d);
  if (l <= maxDelta || l == 0) return target;
  return cur + d / l * maxDelta;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLen) {
  float l = glm::length(v);
  return l > maxLen && l > 0 ? v / l * maxLen : v;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
  float s = glm::dot(n, n);
  if (s < 1e-12f) return v;
  // Dividing by dot(n, n) allows a normal of any length.
  return v - n * (glm::dot(v, n) / s);
}
float Angle(const Vector3& a, const Vector3& b) {
  float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (d < 1e-15f) return 0;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  return std::acos(Mathf::Clamp(glm::dot(a, b) / d, -1.f, 1.f)) * Mathf::Rad2Deg;
}
}  // namespace Vec3

namespace Quat {
Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(degrees * Mathf::Deg2Rad, Vec3::Normalized(axis));
}
Quaternion Euler(float x, float y, float z) {
  // Applied Z first, then X, then Y: q = qy * qx * qz.
  return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}
static float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // Snaps values just under a full turn to 0, so that -0.00001 does not read as nearly 360.
  if (a >= 360.f - 1e-4f) a = 0;
  return a;
}
Vector3 ToEuler(const Quaternion& qIn) {
  Quaternion q = glm::normalize(qIn);
  Vector3 f = q * Vec3::forward, r = q * Vec3::right, u = q * Vec3::up;
  // A positive pitch tips +Z downward, so the height of forward is minus the sine of pitch.
  float sx = Mathf::Clamp(-f.y, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  // The limit is a pitch of about 89.2 degrees; beyond it f.x and f.z are too small to give a
  // steady yaw.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(f.x, f.z);
    z = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: put all of the remaining turn into yaw.
    z = 0;
    y = std::atan2(-r.z, r.x);
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}
Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 z = Vec3::Normalized(forward);
  if (glm::dot(z, z) < 1e-10f) return Identity();
  Vector3 x = glm::cross(up, z);
  if (glm::dot(x, x) < 1e-10f) {
    // forward parallel to up: pick any perpendicular right.
    x = glm::cross(std::fabs(z.y) < 0.99f ? Vec3::up : Vec3::forward, z);
  }
  x = glm::normalize(x);
  Vector3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // q and -q are the same rotation; flipping b on a negative dot takes the shorter arc.
  Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
  Quaternion r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
               a.z + (bb.z - a.z) * t);
  return glm::normalize(r);
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}
float Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  // Nearly equal rotations give exactly 0, which RotateTowards tests before dividing by the angle.
  return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(std::min(d, 1.f)) * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0) return to;
  return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}
}  // namespace Quat

void Bounds::Encapsulate(const Vector3& p) {
  Vector3 mn = glm::min(min(), p), mx = glm::max(max(), p);
  center = (mn + mx) * 0.5f;
  extents = (mx - mn) * 0.5f;
}
void Bounds::Encapsulate(const Bounds& b) {
  Encapsulate(b.min());
  Encapsulate(b.max());
}
bool Bounds::Contains(const Vector3& p) const {
  Vector3 mn = min(), mx = max();
  return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}
bool Bounds::Intersects(const Bounds& b) const {
  Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
         a1.z >= b0.z;
}
Bounds Bounds::Transformed(const Matrix4& m) const {
  Vector3 c = Vector3(m * Vector4(center, 1));
  Vector3 e{0};
  // Sums how far each local axis reaches along each world axis. Half sizes of 1 turned 45 degrees
  // about Y give about 1.414 in x and z.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * extents[j];
  Bounds b;
  b.center = c;
  b.extents = e;
  return b;
}

namespace GeometryUtility {
std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4& vp) {
  // Rows of the matrix (glm is column-major: vp[col][row]).
  auto row = [&](int r) { return Vector4(vp[0][r], vp[1][r], vp[2][r], vp[3][r]); };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A point is inside when -w <= x <= w in clip space, so w + x >= 0 and w - x >= 0 are two of the
  // planes; y and z work alike.
  Vector4 eq[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> out;
  for (int i = 0; i < 6; ++i) {
    Vector3 n(eq[i]);
    float l = glm::length(n);
    out[i].normal = n / l;
    // Normal and distance are divided by the same length, which keeps the plane in place and makes
    // GetDistanceToPoint a true distance.
    out[i].distance = eq[i].w / l;
  }
  return out;
}
bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    // The box corner furthest along the plane's normal.
    Vector3 v = b.center + Vector3(p.normal.x >= 0 ? b.extents.x : -b.extents.x,
                                   p.normal.y >= 0 ? b.extents.y : -b.extents.y,
                                   p.normal.z >= 0 ? b.extents.z : -b.extents.z);
    // If even this corner is behind the plane, the whole box is. The test is conservative: a large
    // box near a frustum corner can pass all six planes without touching the frustum.
    if (p.GetDistanceToPoint(v) < 0) return false;
  }
  return true;
}
}  // namespace GeometryUtility

}  // namespace ns
