#include <chrono>

#include "backend/desktop/GlRenderer.h"
#include "engine/render/RenderWarmup.h"

namespace ns {

void GlRenderer::Warm(const FrameList& frame, const UIDrawList* ui, int width, int height,
                      double budgetMs) {
  RenderWarmup::Queue& q = RenderWarmup::queue();
  if (!ready_ || q.empty()) return;
  using Clock = std::chrono::steady_clock;
  const auto began = Clock::now();
  auto spent = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - began).count() >= budgetMs;
  };
  if (q.levelPasses) {
    // Asked for once the level is on its way (the loading panel shows), so building them all in
    // one frame is not seen. The level keeps the tape and the scale of what is drawn now, and
    // adds its brightness pass; the wave comes and goes with what happens in it.
    q.levelPasses = false;
    const int kept = drawlist::PlanPost(frame, ui, width, height).bits &
                     (drawlist::kPostVhs | drawlist::kPostScaled);
    const int brightness = drawlist::kPostBrightness, wave = drawlist::kPostWave;
    levelPost_.clear();
    for (const int extra : {brightness, brightness | wave}) {
      PostProgram(kept | extra);
      levelPost_.insert({kept | extra, (kept | extra) ^ drawlist::kPostGlitch});
    }
    dropOtherPost_ = true;
  }
  while (!q.textures.empty() && !spent()) {
    const TexturePtr tex = std::move(q.textures.front());
    q.textures.pop_front();
    TextureFor(tex.get(), &tex, frame.qualityLevel);
  }
  while (!q.meshes.empty() && !spent()) {
    DrawItem item;
    item.meshOwner = std::move(q.meshes.front());
    item.mesh = item.meshOwner.get();
    q.meshes.pop_front();
    MeshFor(item);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace ns
