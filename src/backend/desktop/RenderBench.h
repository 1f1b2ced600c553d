#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backend/desktop/BenchCamera.h"
#include "backend/desktop/GlRenderer.h"

namespace ns {

// --bench-render S: S seconds of game drawn as 60 frames a second of game time, whatever the
// machine's speed, so that the same seed draws the same frames in every run; in the level the
// camera walks a route picked by the seed. Empty frames (clear and present) at the same size
// are measured in turn with the scene's, block by block, so that a change in the machine's
// load weighs on both alike. The caller runs the frames; this says what each one is.
class RenderBench {
 public:
  static constexpr double kStep = 1.0 / 60.0;  // game time per frame
  static constexpr int kBlocks = 4;
  // Let the scene come up (the menu's start-up, a level load) and measure the scene itself
  // rather than its fade from black.
  static constexpr double kWarmup = 3.0, kSettle = 8.0, kMaxWarmup = 30.0;

  enum class Step { Warmup, Scene, Empty, Done };

  RenderBench(double seconds, uint64_t seed);

  // What the next frame is.
  Step step() const { return step_; }
  // Where the main camera looks from for the scene frame being drawn; false outside the
  // measured scene frames or where the scene has no walk.
  bool CameraPose(Vector3& position, Quaternion& rotation) const;
  // After each frame: how long it took on the wall clock (the render calls, the game's frame
  // and the present) and, for scene frames, what the renderer drew.
  void FrameDone(double wallSeconds, const GlRenderer::Stats& stats);

  // The result line: rates, frame times, and the settings and load that were measured.
  std::string Report(int width, int height, const std::string& note = {}) const;

 private:
  void StartMeasuring();

  double seconds_;
  uint64_t seed_;
  Step step_ = Step::Warmup;
  int framesPerBlock_ = 1;
  int block_ = 0, inBlock_ = 0;
  long sceneFrames_ = 0;
  int scene_ = -1, measuredScene_ = -1;
  double loadedAt_ = 0;
  BenchCameraPath path_;
  bool walking_ = false;
  std::vector<double> sceneTimes_, emptyTimes_;
  std::vector<int> drawCalls_, passes_;
  GlRenderer::Stats last_{};
  bool sawOutline_ = false, sawParticles_ = false;
};

}  // namespace ns
