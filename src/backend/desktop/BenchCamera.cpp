/*
 * Turns a seed into a looping walk over the navigation grid, and a time into a camera pose on that
 * walk. Build joins seeded picks among the lamps with paths and keeps the floor points beside
 * their running distance; PoseAt wraps the time to a distance and PointAt interpolates there.
 * ScopedCameraPose is independent of the walk and borrows a camera's transform for one scope.
 */
#include "backend/desktop/BenchCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/Nav.h"
#include "engine/render/Render.h"
#include "engine/render/RenderModule.h"

namespace ns {

namespace {
// Its own generator: the game's stream must not move because a benchmark looked around.
uint64_t SplitMix(uint64_t& s) {
  uint64_t z = (s += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
}  // namespace

bool BenchCameraPath::Build(uint64_t seed) {
  points_.clear();
  along_.clear();
  length_ = 0;
  if (!NavGrid::built()) return false;
  std::vector<Vector3> lamps;
  for (Light* l : render::Lights().Snapshot())
    if (l->type != Light::Type::Directional && l->isActiveAndEnabled())
      lamps.push_back(l->transform()->position());
  if (lamps.size() < 2) return false;

  uint64_t s = seed;
  Vector3 at = NavGrid::ClosestWalkable(lamps[SplitMix(s) % lamps.size()]);
  points_.push_back(at);
  for (int stop = 1; stop < kStops; ++stop) {
    const Vector3 to = NavGrid::ClosestWalkable(lamps[SplitMix(s) % lamps.size()]);
    std::vector<Vector3> way;
    NavGrid::FindPath(at, to, way);
    for (const Vector3& p : way)
      if (glm::distance(p, points_.back()) > 0.05f) points_.push_back(p);
    // The next leg starts from the last point kept, so an empty path leaves the walk standing
    // where it was.
    at = points_.back();
  }
  if (points_.size() < 2) {
    points_.clear();
    return false;
  }
  along_.resize(points_.size());
  along_[0] = 0;
  for (size_t i = 1; i < points_.size(); ++i)
    along_[i] = along_[i - 1] + glm::distance(points_[i - 1], points_[i]);
  length_ = along_.back();
  return length_ > 0;
}

Vector3 BenchCameraPath::PointAt(float d) const {
  d = std::clamp(d, 0.f, length_);
  // Finds the first point beyond d. With along_ 0, 2, 5 and d = 3, i is 2 and f is 1/3; d = 5
  // gives i = 3, the last point.
  const size_t i = size_t(std::upper_bound(along_.begin(), along_.end(), d) - along_.begin());
  if (i == 0) return points_.front();
  if (i >= points_.size()) return points_.back();
  const float span = along_[i] - along_[i - 1];
  const float f = span > 0 ? (d - along_[i - 1]) / span : 0.f;
  return points_[i - 1] + (points_[i] - points_[i - 1]) * f;
}

void BenchCameraPath::PoseAt(double seconds, Vector3& position, Quaternion& rotation) const {
  if (empty()) return;
  const float d = float(std::fmod(seconds * kWalkSpeed, double(length_)));
  const Vector3 here = PointAt(d);
  // Looking at a point a little ahead turns the view smoothly round the corners.
  Vector3 ahead = PointAt(d + 2.5f) - here;
  ahead.y = 0;
  // Near the end PointAt clamps, so the look-ahead shrinks to nothing; without a substitute the
  // small downward tilt would aim the view at the floor.
  if (glm::length(ahead) < 1e-3f) ahead = Vec3::forward;
  position = here + Vector3(0, kEyeHeight, 0);
  rotation = Quat::LookRotation(glm::normalize(ahead + Vector3(0, -0.08f, 0)));
}

ScopedCameraPose::ScopedCameraPose(Camera* camera, const Vector3& position,
                                   const Quaternion& rotation) {
  if (!camera) return;
  // The pointer is kept for the destructor, so the transform must outlive this object.
  t_ = camera->transform();
  localPosition_ = t_->localPosition();
  localRotation_ = t_->localRotation();
  t_->SetPositionAndRotation(position, rotation);
}

ScopedCameraPose::~ScopedCameraPose() {
  if (!t_) return;
  t_->SetLocalPosition(localPosition_);
  t_->SetLocalRotation(localRotation_);
}

}  // namespace ns
