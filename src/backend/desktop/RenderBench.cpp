/*
 * Sorts the frames that the caller runs into warm-up, scene and empty blocks, and sums up their
 * times. FrameDone drives the steps: it waits for the scene to settle, then alternates scene and
 * empty blocks until Done. Report can then compare two equally long sets of times.
 */
#include "backend/desktop/RenderBench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"

namespace ns {

namespace {
// Sorts its own copy, so the caller's order is kept. An even count gives the upper middle: 3 for
// 1, 2, 3, 4.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
// For 200 values and p = 0.95 this is index 190; the cap keeps p = 1 on the last value.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}
double Sum(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}
}  // namespace

RenderBench::RenderBench(double seconds, uint64_t seed) : seconds_(seconds), seed_(seed) {}

void RenderBench::StartMeasuring() {
  // Rounds up to whole blocks of at least one frame: 10 seconds are 600 frames, 150 a block, while
  // 10 frames become 3 a block, 12 in all.
  const long frames = std::max(long(kBlocks), std::lround(seconds_ / kStep));
  framesPerBlock_ = int((frames + kBlocks - 1) / kBlocks);
  walking_ = path_.Build(seed_);
  measuredScene_ = SceneManager::activeSceneIndex();
  step_ = Step::Scene;
  block_ = inBlock_ = 0;
}

bool RenderBench::CameraPose(Vector3& position, Quaternion& rotation) const {
  if (step_ != Step::Scene || !walking_) return false;
  // Counts scene frames only, so the walk stands still during the empty blocks and goes on where
  // it stopped.
  path_.PoseAt(double(sceneFrames_) * kStep, position, rotation);
  return true;
}

void RenderBench::FrameDone(double wallSeconds, const GlRenderer::Stats& stats) {
  switch (step_) {
    case Step::Warmup: {
      // A scene change restarts the settling time.
      if (SceneManager::activeSceneIndex() != scene_) {
        scene_ = SceneManager::activeSceneIndex();
        loadedAt_ = Time::time;
      }
      // A scene loaded at 5 s is measured from 13 s. The upper limit ends the wait even if scenes
      // keep changing.
      if (Time::time >= kMaxWarmup || (Time::time >= kWarmup && Time::time - loadedAt_ >= kSettle))
        StartMeasuring();
      return;
    }
    case Step::Scene:
      sceneTimes_.push_back(wallSeconds);
      drawCalls_.push_back(stats.drawCalls);
      passes_.push_back(stats.imagePasses);
      sawOutline_ |= stats.outlines > 0;
      sawParticles_ |= stats.particleDraws > 0;
      last_ = stats;
      ++sceneFrames_;
      if (++inBlock_ == framesPerBlock_) step_ = Step::Empty, inBlock_ = 0;
      return;
    case Step::Empty:
      emptyTimes_.push_back(wallSeconds);
      if (++inBlock_ == framesPerBlock_) {
        inBlock_ = 0;
        // A block counts once its empty half is done, so both kinds get the same number of frames.
        step_ = ++block_ == kBlocks ? Step::Done : Step::Scene;
      }
      return;
    case Step::Done:
      return;
  }
}

std::string RenderBench::Report(int width, int height, const std::string& note) const {
  const double sceneTotal = Sum(sceneTimes_), emptyTotal = Sum(emptyTimes_);
  // Frames over total time, so slow frames weigh in here more than in the median.
  const double fps = sceneTotal > 0 ? double(sceneTimes_.size()) / sceneTotal : 0;
  const double emptyFps = emptyTotal > 0 ? double(emptyTimes_.size()) / emptyTotal : 0;
  const double medScene = Median(sceneTimes_), medEmpty = Median(emptyTimes_);
  std::vector<double> calls(drawCalls_.begin(), drawCalls_.end());
  std::vector<double> passes(passes_.begin(), passes_.end());
  const GlRenderer::Stats& s = last_;
  // snprintf cuts a longer report, such as one with a long note, to fit.
  char line[1024];
  std::snprintf(
      line, sizeof line,
      "bench-render %dx%d: scene %.1f fps, empty frame %.1f fps, ratio %.3f; frame %.2f ms "
      "median (95th percentile %.2f ms), empty frame %.2f ms median, a frame %.2f times the "
      "empty one; %zu frames of each of scene %d from seed %llu%s; settings: VHS %s, FXAA %s, "
      "quality %d, "
      "render scale %.2f (scene drawn at %dx%d); draw calls %.0f median (%.0f to %.0f), image "
      "passes %.0f median (%.0f to %.0f), outline %s, particles %s%s",
      width, height, fps, emptyFps, emptyFps > 0 ? fps / emptyFps : 0.0, medScene * 1e3,
      Percentile(sceneTimes_, 0.95) * 1e3, medEmpty * 1e3, medEmpty > 0 ? medScene / medEmpty : 0,
      sceneTimes_.size(), measuredScene_, static_cast<unsigned long long>(seed_),
      walking_ ? ", the camera on the seed's walk" : ", the scene's own camera",
      VHSEffect::enabledGlobal ? "on" : "off", FXAA::enabledGlobal ? "on" : "off",
      QualitySettings::GetQualityLevel(), s.renderScale, s.sceneWidth, s.sceneHeight, Median(calls),
      calls.empty() ? 0 : *std::min_element(calls.begin(), calls.end()),
      calls.empty() ? 0 : *std::max_element(calls.begin(), calls.end()), Median(passes),
      passes.empty() ? 0 : *std::min_element(passes.begin(), passes.end()),
      passes.empty() ? 0 : *std::max_element(passes.begin(), passes.end()),
      sawOutline_ ? "drawn" : "not drawn", sawParticles_ ? "drawn" : "not drawn",
      note.empty() ? "" : ("; " + note).c_str());
  return line;
}

}  // namespace ns
