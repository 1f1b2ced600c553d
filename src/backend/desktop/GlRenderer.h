#pragma once
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend/desktop/DrawList.h"
#include "backend/desktop/GlProgram.h"
#include "backend/desktop/LightGrid.h"
#include "backend/desktop/StaticBatcher.h"
#include "backend/desktop/VhsRows.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace ns {

// Submits the engine's frame list as GL ES 3 draw calls: the scene, the outline ring, the image
// passes (brightness, wave, VHS, FXAA), then the interface on top. What to draw and in which
// order comes from the draw-list builder (DrawList.h); this class keeps the GPU copies and
// makes the calls.
class GlRenderer {
 public:
  struct Stats {
    int drawCalls = 0;      // scene geometry
    int staticBatches = 0;  // of those, merged static geometry
    int imagePasses = 0;    // full-screen passes, outline included
    int uiBatches = 0;
    int uiFolded = 0;       // full-screen interface pictures blended by the image pass instead
    int outlines = 0;       // outline rings drawn
    int particleDraws = 0;  // particle systems drawn
    int sceneWidth = 0, sceneHeight = 0;  // the size the scene was drawn at
    float renderScale = 1;                // of the scene against the window
  };

  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current GL ES 3 context. False (with a log line) when the shaders do not build.
  bool Init();
  // Frees every GL object; the context must still be current.
  void Shutdown();

  // Draws one frame into `fbo` (0: the window) of the given size in pixels.
  void Render(const FrameList& frame, const UIDrawList* ui, GLuint fbo, int width, int height);
  // Clear only: the cost of presenting a frame with nothing in it.
  void RenderEmpty(GLuint fbo, int width, int height);
  // RGBA rows, top row first, of what `fbo` holds now.
  static std::vector<uint8_t> ReadPixels(GLuint fbo, int width, int height);

  // Makes the GPU copies and image-pass variants RenderWarmup holds, stopping once `budgetMs`
  // of this frame are spent (GlWarmup.cpp). Call after Render with the same frame.
  void Warm(const FrameList& frame, const UIDrawList* ui, int width, int height, double budgetMs);

  const Stats& stats() const { return stats_; }
  // Drops cached meshes and textures nobody uses any more (done every few seconds anyway).
  void CollectGarbage();

  // Lets textures marked freeAfterUpload drop their CPU pixels once uploaded. Only for a
  // renderer that is the last to draw them: no other renderer comes after it in the process
  // (tests and benchmarks make one after another) and its context is never lost.
  void FreePixelsAfterUpload(bool on) { freePixels_ = on; }
  // A software rasteriser holds every triangle of a target's frame, binned, until the frame is
  // drawn: about 600 bytes each on llvmpipe. Handing the opaque draws over in `parts` (1: all at
  // once) keeps a part's worth, and lets the rasteriser's threads start on the first part while
  // the rest is binned. The picture is the same. Init picks 3 on llvmpipe; on a GPU, and above
  // all on a tiler, a flush in mid-frame would only cost.
  void SplitSceneForSoftware(int parts) { sceneParts_ = std::max(parts, 1); }

 private:
  struct GpuMesh;
  struct GpuTexture;
  struct Target;

  GpuMesh* MeshFor(const DrawItem& item);
  GLuint TextureFor(const Texture* tex, const TexturePtr* owner, int quality);
  GlProgram* SceneProgram(const Material& m, int quality, bool particle);
  // The scene programs of a quality level, built on its first frame. False if one fails.
  bool PrepareScenePrograms(int quality);
  // The image pass for a set of PostBits, built on first use.
  GlProgram* PostProgram(int bits);
  void EnsureTarget(Target& t, int width, int height, bool depth, GLenum format);
  // Whether `fbo` (0: the window) has a depth buffer to draw the scene with.
  static bool HasDepth(GLuint fbo);
  void DrawScene(const FrameList& frame, const Matrix4& viewProj, int width, int height);
  void DrawOutlines(const FrameList& frame, const Matrix4& viewProj, GLuint fbo, int width,
                    int height);
  // From quad `first` on: the ones before it were drawn by the image pass.
  void DrawUI(const UIDrawList& ui, int width, int height, size_t first);

  std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
  bool freePixels_ = false;
  int sceneParts_ = 1;
  std::unordered_map<int, std::unique_ptr<GlProgram>> scenePrograms_;
  std::unordered_map<int, std::unique_ptr<GlProgram>> postPrograms_;
  std::unordered_set<int> warmedPost_;  // tape pass variants already run once
  // The image-pass variants a level was warmed with. Once the level draws one of them, the
  // variants of what came before (the menu's) are freed: each holds about 1 MB in the driver.
  std::unordered_set<int> levelPost_;
  bool dropOtherPost_ = false;
  void DropOtherPostPrograms(int bits);
  void WarmGlitchTwin(int bits);
  GlProgram maskProgram_, outlineProgram_, fxaaProgram_, uiProgram_;
  std::unique_ptr<Target> sceneTarget_, postTarget_, maskTarget_;
  StaticBatcher batcher_;
  LightGrid lights_;
  GLuint emptyVao_ = 0, uiVao_ = 0, uiVbo_ = 0, whiteTex_ = 0;
  VhsRows vhsRows_;
  GLuint rowsTex_ = 0;
  int rowsTexHeight_ = 0;
  // The tape look's lines for this frame on texture unit 2.
  void BindVhsRows(int width, int height, float time, float distortion);
  std::vector<float> uiVerts_;
  std::vector<drawlist::UiBatch> uiBatches_;
  uint64_t frameNo_ = 0;
  int preparedQualities_ = 0;            // bit 1: low, bit 2: full
  uint64_t qualityDrawnAt_[2] = {0, 0};  // the frame each level's scene programs last drew
  float sceneScale_ = 1;                 // of this frame's scene against the window
  Stats stats_;
  bool ready_ = false;
};

}  // namespace ns
