#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace ns {

class Camera;

// A walk through the current scene for render benchmarks: the same seed gives the same route,
// whoever plays and however fast the frames come, so two runs draw the same pictures. The
// route joins lamps picked by the seed along walkable paths (lit places, the level's typical
// view), at walking pace and eye height.
class BenchCameraPath {
 public:
  static constexpr float kWalkSpeed = 1.4f;  // m/s
  static constexpr float kEyeHeight = 1.6f;
  static constexpr int kStops = 8;

  // False when the scene has no walkable area or too few lamps; the camera is then left as
  // the scene has it.
  bool Build(uint64_t seed);
  bool empty() const { return points_.size() < 2; }
  float length() const { return length_; }
  // Pose `seconds` into the walk; it starts over at the end.
  void PoseAt(double seconds, Vector3& position, Quaternion& rotation) const;

 private:
  Vector3 PointAt(float distance) const;
  std::vector<Vector3> points_;  // floor points
  std::vector<float> along_;     // distance of each point from the start
  float length_ = 0;
};

// Puts the main camera on a pose for one picture and gives it back its own afterwards, so that
// nothing the game computes from the camera sees the benchmark's walk.
class ScopedCameraPose {
 public:
  ScopedCameraPose(Camera* camera, const Vector3& position, const Quaternion& rotation);
  ~ScopedCameraPose();
  ScopedCameraPose(const ScopedCameraPose&) = delete;
  ScopedCameraPose& operator=(const ScopedCameraPose&) = delete;

 private:
  Transform* t_ = nullptr;
  Vector3 localPosition_{0};
  Quaternion localRotation_{1, 0, 0, 0};
};

}  // namespace ns
