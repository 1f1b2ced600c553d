#include <cmath>

#include "engine/nav/Nav.h"
#include "engine/nav/NavWorld.h"

namespace ns {

namespace {
float FlatDistance(const Vector3& a, const Vector3& b) {
  return std::sqrt(Vec3::SqrFlatDistance(a, b));
}
}  // namespace

void NavAgent::OnEnable() {
  auto& nav = NavWorld::Get();
  nav.AddAgent(this);
  if (nav.built()) {
    // Like placing an agent in the editor: it starts on the nearest walkable spot.
    Vector3 p = transform()->position();
    if (!nav.PointFree(p.x, p.z)) Warp(p);
  }
}

void NavAgent::OnDisable() {
  NavWorld::Get().RemoveAgent(this);
  path_.clear();
  corner_ = 0;
  curSpeed_ = 0;
  velocity_ = Vec3::zero;
}

void NavAgent::OnDestroy() { NavWorld::Get().RemoveAgent(this); }

bool NavAgent::SetDestination(const Vector3& target) {
  auto& nav = NavWorld::Get();
  if (!isActiveAndEnabled() || !nav.built()) return false;
  pending_ = false;
  Vector3 pos = transform()->position();
  // Chasing calls this every step with a target that moved a little: when the end of the
  // current path still sees the new goal, move the end instead of searching again.
  if (!partial_ && path_.size() >= 2 && corner_ < path_.size() && pathVersion_ == nav.version()) {
    Vector3 g = nav.ClosestFree(target);
    Vector3 oldEnd = path_.back();
    if (FlatDistance(g, oldEnd) < nav.cellSize() * 2) {
      Vector3 from = corner_ + 1 >= path_.size() ? pos : path_[path_.size() - 2];
      if (nav.SegmentClear(from.x, from.z, g.x, g.z)) {
        destination_ = target;
        path_.back() = g;
        return true;
      }
    }
  }
  destination_ = target;
  Repath();
  return true;
}

void NavAgent::Repath() {
  auto& nav = NavWorld::Get();
  std::vector<Vector3> p;
  partial_ = !nav.FindPath(transform()->position(), destination_, p);
  path_ = std::move(p);
  corner_ = path_.size() > 1 ? 1 : path_.size();
  pathVersion_ = nav.version();
}

void NavAgent::ResetPath() {
  path_.clear();
  corner_ = 0;
  partial_ = false;
}

void NavAgent::SetVelocity(const Vector3& v) {
  velocity_ = v;
  curSpeed_ = std::sqrt(v.x * v.x + v.z * v.z);
}

float NavAgent::remainingDistance() const {
  if (path_.empty() || corner_ >= path_.size()) return 0;
  Vector3 pos = transform()->position();
  float d = FlatDistance(pos, path_[corner_]);
  for (size_t i = corner_ + 1; i < path_.size(); ++i) d += FlatDistance(path_[i - 1], path_[i]);
  return d;
}

bool NavAgent::Warp(const Vector3& p) {
  auto& nav = NavWorld::Get();
  Vector3 q = nav.built() ? nav.ClosestFree(p) : p;
  if (nav.built()) q.y = nav.floorY() + baseOffset;
  transform()->SetPosition(q);
  ResetPath();
  curSpeed_ = 0;
  velocity_ = Vec3::zero;
  return true;
}

void NavAgent::CheckPath() {
  auto& nav = NavWorld::Get();
  if (pathVersion_ == nav.version() || path_.empty()) return;
  // The area changed: search again when what is left of the path is cut, or when the old path
  // stopped short (the goal may be open now).
  bool cut = partial_;
  Vector3 pos = transform()->position();
  Vector3 from = pos;
  for (size_t i = corner_; i < path_.size() && !cut; ++i) {
    if (!nav.SegmentClear(from.x, from.z, path_[i].x, path_[i].z)) cut = true;
    from = path_[i];
  }
  if (cut)
    Repath();
  else
    pathVersion_ = nav.version();
}

void NavAgent::Step(float dt) {
  if (!isActiveAndEnabled() || dt <= 0) return;
  auto& nav = NavWorld::Get();
  if (!nav.built()) return;
  CheckPath();
  Transform* t = transform();
  Vector3 pos = t->position();
  float remaining = remainingDistance();
  bool moving = !path_.empty() && corner_ < path_.size();
  float target = 0;
  if (moving && !isStopped && remaining > stoppingDistance) {
    // Brake so as to come to rest at the stopping distance, not past it.
    float brake = std::sqrt(2 * std::max(acceleration, 0.01f) * (remaining - stoppingDistance));
    target = std::min(speed, brake);
  }
  float acc = std::max(acceleration, 0.f);
  if (curSpeed_ < target)
    curSpeed_ = std::min(target, curSpeed_ + acc * dt);
  else
    curSpeed_ = std::max(target, curSpeed_ - acc * dt);
  if (isStopped && curSpeed_ > 0 && curSpeed_ <= acc * dt) curSpeed_ = 0;

  float dist = curSpeed_ * dt;
  Vector3 dir{0};
  if (moving && !isStopped) {
    // Arriving within one step: snap onto the end rather than stop a hair short.
    if (remaining - dist < 1e-3f && stoppingDistance <= 0) dist = remaining;
  }
  if (moving && isStopped && remaining - stoppingDistance < dist)
    dist = std::max(remaining - stoppingDistance, 0.f);
  while (dist > 1e-7f && corner_ < path_.size()) {
    Vector3 c = path_[corner_];
    float seg = FlatDistance(pos, c);
    if (seg > 1e-6f) dir = Vector3(c.x - pos.x, 0, c.z - pos.z) / seg;
    if (dist >= seg) {
      pos.x = c.x;
      pos.z = c.z;
      dist -= seg;
      ++corner_;
    } else {
      pos.x += dir.x * dist;
      pos.z += dir.z * dist;
      dist = 0;
    }
  }
  if (corner_ >= path_.size()) curSpeed_ = 0;
  velocity_ = dir * curSpeed_;
  pos.y = nav.floorY() + baseOffset;
  t->SetPosition(pos);
  if (updateRotation && curSpeed_ > 1e-3f && (dir.x != 0 || dir.z != 0)) {
    float want = std::atan2(dir.x, dir.z) * Mathf::Rad2Deg;
    float yaw = t->eulerAngles().y;
    t->SetRotation(Quat::Euler(0, Mathf::MoveTowardsAngle(yaw, want, angularSpeed * dt), 0));
  }
}

}  // namespace ns
