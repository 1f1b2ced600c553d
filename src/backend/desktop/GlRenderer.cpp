/*
 * Draws one frame with OpenGL ES: the scene, its outline rings, the image passes and then the
 * interface, in the order the drawlist functions planned. Init must succeed before Render draws,
 * and both need a current context. Meshes, textures, programs and targets are made on first use
 * and cached; the frame counter stamps the entries, and every 600 frames CollectGarbage drops
 * those gone or idle. The scene goes straight to the target or through an off-screen texture that
 * the image passes read. GL state is shared between the steps, so the drawing methods switch
 * blending off again when they finish.
 */
#include "backend/desktop/GlRenderer.h"
#include "backend/desktop/GlProgram.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backend/desktop/DrawList.h"
#include "backend/desktop/GlShaders.h"
#include "engine/core/Log.h"

namespace ns {

namespace {

using drawlist::kPostBrightness, drawlist::kPostWave, drawlist::kPostVhs, drawlist::kPostOverlay,
    drawlist::kPostGlitch, drawlist::kPostScaled;
using drawlist::kStandard, drawlist::kUnlit, drawlist::KindOf, drawlist::ShaderKind;
using drawlist::kUiFloats, drawlist::SceneDraw;

}  // namespace

// The buffers of one mesh, up to date while version and vertexCount match it. The destructor calls
// GL, so entries must be erased while the context is current.
struct GlRenderer::GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  uint64_t version = 0;
  size_t vertexCount = 0;
  std::weak_ptr<Mesh> owner;
  // Tells an entry that never had an owner from one whose owner has died, since the weak pointer
  // is expired in both cases. The first kind is dropped by age, the second by expiry.
  bool hasOwner = false;
  uint64_t lastUsed = 0;
  ~GpuMesh() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
  }
};

struct GlRenderer::GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  int width = 0, height = 0, levels = 1;
  // The quality level the base mip was last set for; -1 stands for not set since the last upload.
  int quality = -1;
  std::weak_ptr<Texture> owner;
  bool hasOwner = false;
  bool pixelsFreed = false;  // this is the texture's only copy
  uint64_t lastUsed = 0;
  ~GpuTexture() {
    if (id) glDeleteTextures(1, &id);
  }
};

// An off-screen picture: a colour texture that later passes sample, with a depth and stencil
// buffer where EnsureTarget is asked for one.
struct GlRenderer::Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  ~Target() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
  }
};

GlRenderer::GlRenderer() = default;
// Defined here, where GpuMesh, GpuTexture and Target are complete types, because a unique_ptr
// cannot delete an incomplete one.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init() {
  using namespace shaders;
  bool ok = maskProgram_.Build("Mask", "", kMaskVS, kMaskFS) &&
            outlineProgram_.Build("Outline", "", kFullscreenVS, kOutlineFS) &&
            fxaaProgram_.Build("FXAA", "", kFullscreenVS, kFxaaFS) &&
            uiProgram_.Build("UI", "", kUiVS, kUiFS);
  ok = ok && PrepareScenePrograms(QualitySettings::GetQualityLevel());
  if (!ok) {
    Log::Error("Renderer: shaders could not be built");
    return false;
  }
  // Bound for the full-screen passes, which draw three vertices without a buffer, so that no
  // mesh's layout is in force for them.
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // Twelve floats make 48 bytes a vertex: position at float 0, uv at 2, colour at 4, mode at 8 and
  // the last three from 9. The offsets must follow the order in which BatchUI writes.
  const GLsizei stride = kUiFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(8 * sizeof(float)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(9 * sizeof(float)));
  glBindVertexArray(0);

  // One opaque white texel, bound for plain colour quads and returned by TextureFor for a texture
  // that is null, has no size or has no pixels, so that there is always something to sample.
  glGenTextures(1, &whiteTex_);
  glBindTexture(GL_TEXTURE_2D, whiteTex_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // glGetString can return null, hence the test before strstr. llvmpipe is Mesa's software
  // rasteriser; it gets the opaque draws in three parts, other devices in one.
  const char* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  SplitSceneForSoftware(device && std::strstr(device, "llvmpipe") ? 3 : 1);
  ready_ = true;
  return true;
}

// Needs the context still current. Clearing preparedQualities_ and warmedPost_ matters as much as
// the deletes: left set, they would make a later Init or Render skip work for programs that are
// gone.
void GlRenderer::Shutdown() {
  batcher_.Clear();
  lights_.Destroy();
  meshes_.clear();
  textures_.clear();
  scenePrograms_.clear();
  postPrograms_.clear();
  warmedPost_.clear();
  levelPost_.clear();
  dropOtherPost_ = false;
  maskProgram_.Destroy();
  outlineProgram_.Destroy();
  fxaaProgram_.Destroy();
  uiProgram_.Destroy();
  sceneTarget_.reset();
  postTarget_.reset();
  maskTarget_.reset();
  if (rowsTex_) glDeleteTextures(1, &rowsTex_);
  rowsTex_ = 0;
  vhsRows_ = VhsRows();
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
  if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
  if (whiteTex_) glDeleteTextures(1, &whiteTex_);
  emptyVao_ = uiVao_ = uiVbo_ = whiteTex_ = 0;
  preparedQualities_ = 0;
  qualityDrawnAt_[0] = qualityDrawnAt_[1] = 0;
  ready_ = false;
}

bool GlRenderer::PrepareScenePrograms(int quality) {
  // Bit 1 is the low level (quality 0 or less), bit 2 any higher one.
  const int bit = quality <= 0 ? 1 : 2;
  if (preparedQualities_ & bit) return true;
  // Set before building, so a failure is not tried again each frame; SceneProgram then returns
  // null for the broken program and its draws are skipped.
  preparedQualities_ |= bit;
  // Only the quality level in use: every program costs the software rasteriser about 2 MB, and
  // the other level's are built the first time it is chosen.
  Material m;
  for (const bool particle : {false, true})
    for (const char* s : {"Standard", "Unlit"}) {
      m.shader = s;
      if (!SceneProgram(m, quality, particle)) return false;
    }
  return true;
}

GlProgram* GlRenderer::SceneProgram(const Material& m, int quality, bool particle) {
  // Emissive and Unlit compile to the same code (every variant adds the material's emission),
  // so they share a program.
  const ShaderKind kind = KindOf(m.shader) == kStandard ? kStandard : kUnlit;
  // Three choices packed into bits: bit 2 for unlit, bit 1 for low quality, bit 0 for particles.
  // Lit, low quality and no particles gives (0 * 2 + 1) * 2 + 0 = 2. CollectGarbage reads the
  // quality bit back, so the two must agree.
  const int key = (kind * 2 + (quality <= 0 ? 1 : 0)) * 2 + (particle ? 1 : 0);
  auto it = scenePrograms_.find(key);
  // A program that failed to build stays in the map as invalid, so it is neither compiled nor
  // logged a second time.
  if (it != scenePrograms_.end()) return it->second->valid() ? it->second.get() : nullptr;
  std::string defines;
  if (kind == kStandard) defines += "#define LIT\n";
  if (particle) defines += "#define PARTICLE\n";
  defines += "#define MAX_LIGHTS " +
             std::to_string(quality <= 0 ? shaders::kMaxLightsLow : shaders::kMaxLightsHigh) + "\n";
  auto p = std::make_unique<GlProgram>();
  p->Build("Scene:" + std::to_string(key), defines, shaders::kSceneVS, shaders::kSceneFS);
  GlProgram* raw = p.get();
  scenePrograms_.emplace(key, std::move(p));
  if (!raw->valid()) return nullptr;
  // A sampler's unit is stored in the program, so setting it once is enough. This changes the
  // program in use, but one just built cannot be DrawScene's current program, so DrawScene calls
  // Use again before it draws.
  raw->Use();
  glUniform1i(raw->Uniform("uTex"), 0);
  return raw;
}

namespace {
// The GPU copy of a mesh or texture, keyed by its address. A freed resource whose address came
// back for a new one must not reuse the old buffers, so the entry remembers its owner.
template <class Gpu, class Res, class Ptr>
Gpu& CacheEntry(std::unordered_map<const Res*, std::unique_ptr<Gpu>>& cache, const Res* key,
                const Ptr* owner, uint64_t frame) {
  auto& slot = cache[key];
  // An owner gone (or another one) means another resource at the same address.
  if (slot && slot->hasOwner && (owner ? slot->owner.lock().get() != key : slot->owner.expired()))
    slot.reset();
  if (!slot) slot = std::make_unique<Gpu>();
  Gpu& g = *slot;
  // An entry first met without an owner adopts one as soon as a caller passes it, and from then on
  // lives by that owner instead of by age. A later call without an owner, as from DrawUI, keeps
  // it.
  if (owner && !g.hasOwner) {
    g.owner = *owner;
    g.hasOwner = true;
  }
  g.lastUsed = frame;
  return g;
}
}  // namespace

// Returns the mesh's GPU buffers, uploading them when they are missing or out of date. The item's
// mesh must not be null. The result can have an indexCount of 0, and the pointer holds until the
// cache drops the entry.
GlRenderer::GpuMesh* GlRenderer::MeshFor(const DrawItem& item) {
  const Mesh* mesh = item.mesh;
  // The owner counts only if it holds this very mesh; otherwise the entry would follow the
  // lifetime of some other object.
  const MeshPtr* owner = item.meshOwner.get() == mesh && mesh ? &item.meshOwner : nullptr;
  GpuMesh& g = CacheEntry(meshes_, mesh, owner, frameNo_);
  // Vertices are compared by version and number, indices by version alone, so an edit to the
  // indices has to raise the version.
  if (g.vao && g.version == mesh->version && g.vertexCount == mesh->vertices.size()) return &g;

  // Indices past the vertex data would read out of bounds on the GPU: drop such triangles.
  std::vector<uint32_t> safe;
  // Points at the mesh's own indices, so a copy is made only when one of them is out of range.
  const std::vector<uint32_t>* indices = &mesh->indices;
  const size_t nv = mesh->vertices.size();
  if (std::any_of(mesh->indices.begin(), mesh->indices.end(),
                  [nv](uint32_t i) { return i >= nv; })) {
    // Triangles are kept or dropped whole, so the rest stay correctly grouped: with 4 vertices,
    // {0, 1, 2, 2, 3, 4} becomes {0, 1, 2}. The `t + 2` bound also leaves out one or two spare
    // indices at the end.
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
      const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
      if (a < nv && b < nv && c < nv) safe.insert(safe.end(), {a, b, c});
    }
    indices = &safe;
  }
  BindMeshBuffers(g.vao, g.vbo, g.ibo);
  // Particle quads are built again every frame.
  const GLenum usage = item.particles ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(nv * sizeof(Vertex)), mesh->vertices.data(),
               usage);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices->size() * sizeof(uint32_t)),
               indices->data(), usage);
  // The element buffer binding is part of the vertex array, so with the array left bound a later
  // element buffer binding would change this mesh.
  glBindVertexArray(0);
  g.version = mesh->version;
  g.vertexCount = nv;
  g.indexCount = static_cast<GLsizei>(indices->size());
  return &g;
}

// Returns a GL texture name ready to sample at this quality: paints on demand, uploads if the
// version or size changed, then sets the base mip level. Work that needs a binding uses whichever
// unit is active, and an up-to-date texture is not bound at all, so the caller must bind the
// result itself.
GLuint GlRenderer::TextureFor(const Texture* tex, const TexturePtr* owner, int quality) {
  if (!tex || tex->width <= 0 || tex->height <= 0) return whiteTex_;
  const size_t texels = static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height);
  GpuTexture& g = CacheEntry(textures_, tex, owner, frameNo_);
  const bool fresh =
      !g.id || g.version != tex->version || g.width != tex->width || g.height != tex->height;
  // With an up-to-date copy and pixelsFreed set, empty pixel arrays are expected, so the texture
  // is not painted again for nothing.
  if (tex->paint && tex->rgba.empty() && tex->alpha.empty() && (fresh || !g.pixelsFreed)) {
    // Textures are the content's own objects, never const ones: painting one on demand only
    // fills in what it already is.
    Texture& canvas = const_cast<Texture&>(*tex);
    canvas.paint(canvas);
  }
  // Arrays that are too short count as no pixels, so the row copies below cannot read past their
  // end. RGBA wins when both are present.
  const bool hasRgba = tex->rgba.size() >= texels * 4;
  const bool hasAlpha = !hasRgba && tex->alpha.size() >= texels;
  // Without pixels only a GPU copy made before they were freed can stand in.
  if (!hasRgba && !hasAlpha && (fresh || !g.pixelsFreed)) return whiteTex_;
  if (fresh) {
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // GL expects rows to start on multiples of four bytes by default. One-byte rows need not: a
    // width of 5 would be read as 8 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#if defined(__EMSCRIPTEN__)
    // WebGL has no texture swizzle, so alpha-only pictures are widened to RGBA there.
    const bool oneByte = false;
#else
    const bool oneByte = hasAlpha;
#endif
    // Null reserves the storage and the bands below fill it. Unlike glTexStorage2D, this lets a
    // texture of another size keep its GL name.
    glTexImage2D(GL_TEXTURE_2D, 0, oneByte ? GL_R8 : GL_RGBA8, tex->width, tex->height, 0,
                 oneByte ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
#if !defined(__EMSCRIPTEN__)
    // A one-byte texture reads as white with that byte for alpha, as the widened copy did.
    const GLint swizzle[4] = {oneByte ? GL_ONE : GL_RED, oneByte ? GL_ONE : GL_GREEN,
                              oneByte ? GL_ONE : GL_BLUE, oneByte ? GL_RED : GL_ALPHA};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
#endif
    // Our textures store the top row first; GL's first row is the bottom one. A band of rows at
    // a time, flipped (and widened from alpha where it must be) in a small buffer rather than a
    // whole copy.
    const size_t row = static_cast<size_t>(tex->width) * (oneByte ? 1 : 4);
    // As many rows as fit in 64 KB, at least one and at most the whole height. An RGBA picture
    // 1024 wide has rows of 4096 bytes, so 65536 / 4096 = 16 rows go at a time; a row longer than
    // 64 KB still goes alone.
    const int band = std::clamp(static_cast<int>((64u << 10) / row), 1, tex->height);
    std::vector<uint8_t> rows(row * static_cast<size_t>(band));
    for (int y0 = 0; y0 < tex->height; y0 += band) {
      const int n = std::min(band, tex->height - y0);
      for (int k = 0; k < n; ++k) {
        // For a height of 100, GL row 0 takes source row 99 and GL row 99 takes source row 0.
        const size_t src = static_cast<size_t>(tex->height - 1 - (y0 + k));
        uint8_t* out = &rows[static_cast<size_t>(k) * row];
        // Here the source texels already have the size of the uploaded ones, so a row is a single
        // copy; only alpha widened to RGBA goes texel by texel.
        if (hasRgba || oneByte) {
          std::memcpy(out, hasRgba ? &tex->rgba[src * row] : &tex->alpha[src * row], row);
          continue;
        }
        const uint8_t* a = &tex->alpha[src * static_cast<size_t>(tex->width)];
        for (int x = 0; x < tex->width; ++x, out += 4) {
          out[0] = out[1] = out[2] = 255;
          out[3] = a[x];
        }
      }
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, tex->width, n, oneByte ? GL_RED : GL_RGBA,
                      GL_UNSIGNED_BYTE, rows.data());
    }
    g.levels = 1;
    if (tex->mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      // The chain runs down to 1 x 1, so the longer side decides: 256 x 64 gives 1 + 8 = 9 levels.
      g.levels = 1 + static_cast<int>(std::floor(std::log2(std::max(tex->width, tex->height))));
    }
    const GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // Bilinear inside the nearest mip level: half the texel reads of trilinear filtering, which
    // a software rasteriser feels on every pixel, for a difference hard to see in a dim maze.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    tex->filterNearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(
        GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
        tex->mipmaps ? (tex->filterNearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST)
                     : (tex->filterNearest ? GL_NEAREST : GL_LINEAR));
    g.version = tex->version;
    g.width = tex->width;
    g.height = tex->height;
    // A new upload can have another number of levels, so the base level is chosen again below.
    g.quality = -1;
    g.pixelsFreed = false;
    // Only through a live owner: the entry then lasts as long as the texture does, so the GPU
    // copy is never dropped for idleness while it is the only copy left.
    if (freePixels_ && tex->freeAfterUpload && owner && owner->get() == tex &&
        owner->use_count() > 0) {
      // Swapping with an empty vector gives the memory back, which clear() does not promise. The
      // version stays as it is, so the GPU copy still counts as up to date.
      std::vector<uint8_t>().swap((*owner)->rgba);
      std::vector<uint8_t>().swap((*owner)->alpha);
      g.pixelsFreed = true;
    }
  }
  if (g.quality != quality) {
    glBindTexture(GL_TEXTURE_2D, g.id);
    // The low quality level skips the top mip: half the resolution, a quarter the memory read.
    const int base = quality <= 0 && g.levels > 1 ? 1 : 0;
    // Level 1 is used only where it exists, because a texture whose base level has no image is
    // incomplete and samples as black. No pixels are uploaded again, so changing the quality level
    // is cheap here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, base);
    g.quality = quality;
  }
  return g.id;
}

// Binds the values of the tape pass for each screen row to unit 2, uploading them when Fill
// reports a change or the texture is new. Unit 0 is active again on return, as the code after it
// expects.
void GlRenderer::BindVhsRows(int width, int height, float time, float distortion) {
  glActiveTexture(GL_TEXTURE2);
  const bool changed = vhsRows_.Fill(width, height, time, distortion);
  const int rows = VhsRows::TextureRows(height);
  const bool fresh = !rowsTex_ || rows != rowsTexHeight_;
  if (fresh) {
    if (rowsTex_) glDeleteTextures(1, &rowsTex_);
    glGenTextures(1, &rowsTex_);
    glBindTexture(GL_TEXTURE_2D, rowsTex_);
    // This storage cannot be resized, so another row count means a new texture. Nearest filtering
    // is required: core ES 3.0 does not filter 32-bit float textures, and linear would make this
    // one incomplete.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, VhsRows::kPerRow, rows);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    rowsTexHeight_ = rows;
  } else {
    glBindTexture(GL_TEXTURE_2D, rowsTex_);
  }
  if (changed || fresh)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, VhsRows::kPerRow, rows, GL_RGBA, GL_FLOAT,
                    vhsRows_.data.data());
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::WarmGlitchTwin(int bits) {
  // A glitch lasts a moment and comes without warning: its variant of the tape pass is built
  // and run once (on one pixel the real pass then covers) as soon as the tape is first drawn,
  // so that the first glitch does not stall a frame on a shader build.
  if (!(bits & kPostVhs)) return;
  // XOR flips the glitch bit either way: plain tape, 4, gives 36, and 36 gives 4.
  const int twin = bits ^ kPostGlitch;
  // insert tells whether the twin was new, so each combination is tried once, even if its build
  // then fails.
  if (!warmedPost_.insert(twin).second) return;
  GlProgram* p = PostProgram(twin);
  if (!p) return;
  p->Use();
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  // A driver may put off part of the compiling until the first draw, so building the program would
  // not be enough.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDisable(GL_SCISSOR_TEST);
}

// Builds the last image pass for a set of bits on first use. Each bit becomes a define, so 5 gives
// BRIGHTNESS and VHS. A failed build is kept as invalid and yields null from then on.
GlProgram* GlRenderer::PostProgram(int bits) {
  auto& prog = postPrograms_[bits];
  if (!prog) {
    prog = std::make_unique<GlProgram>();
    std::string defines;
    if (bits & kPostBrightness) defines += "#define BRIGHTNESS\n";
    if (bits & kPostWave) defines += "#define WAVE\n";
    if (bits & kPostVhs) defines += "#define VHS\n";
    if (bits & kPostOverlay) defines += "#define OVERLAY\n";
    if (bits & kPostScaled) defines += "#define SCALED\n";
    if (bits & kPostGlitch) defines += "#define GLITCH\n";
    prog->Build("Post:" + std::to_string(bits), defines, shaders::kFullscreenVS, shaders::kPostFS);
  }
  return prog->valid() ? prog.get() : nullptr;
}

// Frees the image pass programs that levelPost_ does not name, sparing the one about to draw and
// its glitch twin, which may be needed at any moment. The flag is cleared first, so one request
// leads to one sweep.
void GlRenderer::DropOtherPostPrograms(int bits) {
  dropOtherPost_ = false;
  for (auto it = postPrograms_.begin(); it != postPrograms_.end();) {
    const int b = it->first;
    if (levelPost_.count(b) || b == bits || b == (bits ^ kPostGlitch)) {
      ++it;
      continue;
    }
    // Run once again when next built, so that its glitch twin is ready too.
    warmedPost_.erase(b);
    it = postPrograms_.erase(it);
  }
}

// Keeps the target while its size matches and otherwise rebuilds it whole. Depth and format are
// not compared, so a given Target must be asked for with the same ones each time. A rebuild leaves
// the new framebuffer bound and an early return does not, so callers bind it themselves.
void GlRenderer::EnsureTarget(Target& t, int width, int height, bool depth, GLenum format) {
  if (t.fbo && t.width == width && t.height == height) return;
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // The GL deletes leave these names as they were, and a stale depth name would be deleted a
  // second time later.
  t.fbo = t.color = t.depth = 0;
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexStorage2D(GL_TEXTURE_2D, 1, format, width, height);
  // Linear filtering smooths a scene drawn at another size than the window; clamping keeps the
  // opposite edge from bleeding in at the border.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (depth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              t.depth);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("Renderer: an off-screen target is incomplete");
}

// Draws into the bound framebuffer, opaque draws first and then the transparent ones from far to
// near. Both kinds share one list, divided at opaqueCount. The far to near part must keep its
// order, since each blend builds on what is already there.
void GlRenderer::DrawScene(const FrameList& frame, const Matrix4& viewProj, int, int) {
  const int quality = frame.qualityLevel;
  std::vector<const DrawItem*> rest;
  std::vector<StaticBatcher::Draw> merged;
  batcher_.Process(frame.opaque, frameNo_, rest, merged);

  std::vector<SceneDraw> draws;
  draws.reserve(rest.size() + merged.size());
  // Gives the address of the pointer inside the material, not a copy, so the materials must
  // outlive `draws`.
  auto owner = [](const Material* m) { return m->mainTexture ? &m->mainTexture : nullptr; };
  for (const auto& d : merged) {
    SceneDraw sd;
    sd.vao = d.vao;
    sd.count = d.count;
    sd.first = d.first;
    sd.material = d.material;
    sd.texOwner = owner(d.material);
    sd.bounds = d.bounds;
    sd.merged = true;
    draws.push_back(sd);
  }
  auto itemDraw = [&](const DrawItem* it, const Bounds& bounds) {
    GpuMesh* g = MeshFor(*it);
    // A mesh with vertices can still have no indices, or lose all its triangles to the range check
    // in MeshFor.
    if (!g->indexCount) return;
    SceneDraw sd;
    sd.vao = g->vao;
    sd.count = g->indexCount;
    sd.material = it->material;
    sd.texOwner = owner(it->material);
    sd.model = it->model;
    sd.bounds = bounds;
    sd.particles = it->particles;
    draws.push_back(sd);
  };
  for (const DrawItem* it : rest) {
    // Checked before WorldBoundsOf and MeshFor follow the pointers; OrderTransparent has its own
    // filter for the other list.
    if (!it->mesh || !it->material || it->mesh->vertices.empty()) continue;
    itemDraw(it, drawlist::WorldBoundsOf(*it->mesh, it->model));
  }
  drawlist::OrderOpaque(draws, frame.cameraPosition);

  // Taken before the transparent draws are appended, which must not go through OrderOpaque.
  const size_t opaqueCount = draws.size();
  for (const drawlist::Transparent& t :
       drawlist::OrderTransparent(frame.transparent, frame.cameraPosition))
    itemDraw(t.item, t.bounds);
  // With fog off all four parts are 0, the density in w included; a negative density is raised to
  // 0.
  const Vector4 fog = frame.fog ? Vector4(frame.fogColor.r, frame.fogColor.g, frame.fogColor.b,
                                          std::max(frame.fogDensity, 0.f))
                                : Vector4(0);
  const Color amb = frame.ambientLight;

  lights_.Build(frame.lights);
  lights_.Upload();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Front faces run clockwise as the camera sees them (left-handed, like the content's
  // meshes); the clip space conversion does not mirror, so the screen sees them the same way.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // These two follow the GL state, so winding and culling are switched only when a draw differs
  // from the one before it.
  bool mirrored = false, unculled = false;
  glFrontFace(GL_CW);
  glActiveTexture(GL_TEXTURE0);

  GlProgram* current = nullptr;
  const Material* lastMat = nullptr;
  // The opaque draws go to the rasteriser in parts: see SplitSceneForSoftware.
  size_t opaqueIndices = 0, sentIndices = 0;
  for (size_t i = 0; i < opaqueCount; ++i) opaqueIndices += size_t(draws[i].count);
  int part = 1;
  for (size_t i = 0; i < draws.size(); ++i) {
    const SceneDraw& d = draws[i];
    // Flushes each time the indices sent reach the next share, so that the rasteriser can start
    // while the rest is still being submitted. With three parts and 900 indices, that is once 300
    // and once 600 have been sent. Multiplying across avoids a rounded division, and nothing is
    // flushed before the first draw.
    if (i < opaqueCount && part < sceneParts_ && sentIndices > 0 &&
        sentIndices * size_t(sceneParts_) >= opaqueIndices * size_t(part)) {
      glFlush();
      ++part;
    }
    sentIndices += size_t(d.count);
    // A material marked transparent blends even when its item came in the opaque list.
    const bool blend = i >= opaqueCount || d.material->transparent;
    GlProgram* p = SceneProgram(*d.material, quality, d.particles);
    if (!p) continue;
    // The same test as in SceneProgram, so lights are bound just for programs compiled with LIT.
    const bool lit = KindOf(d.material->shader) == kStandard;
    // Uniform values belong to a program, so those shared by the whole frame are set again after a
    // switch. lastMat is cleared because the new program may hold another material's values.
    if (p != current) {
      p->Use();
      glUniformMatrix4fv(p->Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniform3f(p->Uniform("uCamPos"), frame.cameraPosition.x, frame.cameraPosition.y,
                  frame.cameraPosition.z);
      glUniform4f(p->Uniform("uFog"), fog.x, fog.y, fog.z, fog.w);
      glUniform3f(p->Uniform("uAmbient"), amb.r, amb.g, amb.b);
      if (lit) lights_.Bind(p->id(), 0, 1);
      current = p;
      lastMat = nullptr;
    }
    if (d.material != lastMat) {
      const Material& m = *d.material;
      glUniform4f(p->Uniform("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
      glUniform3f(p->Uniform("uEmission"), m.emission.r, m.emission.g, m.emission.b);
      glUniform2f(p->Uniform("uTexScale"), m.textureScale.x, m.textureScale.y);
      glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture.get(), d.texOwner, quality));
      lastMat = d.material;
    }
    glUniformMatrix4fv(p->Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(d.model));
    // The upper 3 x 3 part holds rotation and scale without the translation; a scale of (-1, 1, 1)
    // alone gives a determinant of -1.
    const glm::mat3 m3(d.model);
    // A mirroring scale turns the winding round.
    if (const bool flip = glm::determinant(m3) < 0; flip != mirrored) {
      glFrontFace(flip ? GL_CCW : GL_CW);
      mirrored = flip;
    }
    if (d.particles != unculled) {
      if (d.particles)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      unculled = d.particles;
    }
    // Normals take the inverse transpose so that they stay perpendicular under uneven scaling:
    // stretching x by 2 halves the x part of a normal.
    const glm::mat3 nm = glm::transpose(glm::inverse(m3));
    glUniformMatrix3fv(p->Uniform("uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
    // Blended draws are tested against depth but do not write it, so a transparent surface cannot
    // hide another one drawn after it.
    if (blend) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glBindVertexArray(d.vao);
    // `first` counts indices while GL wants a byte offset: index 300 starts at byte 1200.
    glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(d.first) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    if (d.merged) ++stats_.staticBatches;
    if (d.particles) ++stats_.particleDraws;
  }
  glBindVertexArray(0);
  // glClear obeys the depth mask, so leaving it off would make a later depth clear, such as the
  // one in RenderEmpty, do nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CW);
}

// For each ring, draws its items into a mask and then a full-screen triangle over `fbo` that reads
// the mask. The rings share one mask texture, so each must be finished before the next begins.
void GlRenderer::DrawOutlines(const FrameList& frame, const Matrix4& viewProj, GLuint fbo,
                              int width, int height) {
  const std::vector<drawlist::OutlineRing> rings =
      drawlist::PlanOutlines(frame, viewProj, width, height, sceneScale_);
  if (rings.empty()) return;
  if (!maskTarget_) maskTarget_ = std::make_unique<Target>();
  EnsureTarget(*maskTarget_, width, height, false, GL_R8);

  for (const drawlist::OutlineRing& ring : rings) {
    const int x0 = ring.x0, y0 = ring.y0, x1 = ring.x1, y1 = ring.y1;
    const float ringWidth = ring.width;
    glBindFramebuffer(GL_FRAMEBUFFER, maskTarget_->fbo);
    glViewport(0, 0, width, height);
    // The scissor limits the clear as well as both draws, so a ring costs its own rectangle and
    // not the whole target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Without a depth test the mask takes in the parts of an item that nearer geometry hides.
    glDisable(GL_DEPTH_TEST);
    maskProgram_.Use();
    glUniformMatrix4fv(maskProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    for (const DrawItem* it : ring.items) {
      GpuMesh* g = MeshFor(*it);
      glUniformMatrix4fv(maskProgram_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(it->model));
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    // The viewport and scissor set for the mask still hold, because both framebuffers are width by
    // height.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    outlineProgram_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, maskTarget_->color);
    glUniform1i(outlineProgram_.Uniform("uMask"), 0);
    glUniform4f(outlineProgram_.Uniform("uColor"), ring.color.r, ring.color.g, ring.color.b,
                ring.color.a);
    glUniform2f(outlineProgram_.Uniform("uTexel"), 1.f / width, 1.f / height);
    glUniform1f(outlineProgram_.Uniform("uWidth"), ringWidth);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    ++stats_.imagePasses;
    ++stats_.outlines;
  }
  glBindVertexArray(0);
}

// Draws the quads from `first` on, in list order, over what the bound framebuffer holds. Depth
// testing is off, so that order alone decides what lies on top.
void GlRenderer::DrawUI(const UIDrawList& ui, int width, int height, size_t first) {
  if (ui.quads.size() <= first) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha is blended apart from colour so that an opaque target stays opaque: alpha 0.5 over 1
  // gives 0.5 + 1 * 0.5 = 1. Using GL_SRC_ALPHA there too would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  uiProgram_.Use();
  glUniform2f(uiProgram_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(uiProgram_.Uniform("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);

  // Clearing keeps the capacity, so these stop allocating once they have grown to the size of the
  // interface.
  uiVerts_.clear();
  uiBatches_.clear();
  drawlist::BatchUI(ui, first, uiVerts_, uiBatches_);
  for (const drawlist::UiBatch& b : uiBatches_) {
    // No owner is passed, so a texture that just the interface uses leaves the cache by age.
    // Quality 1 keeps the top mip, and with it sharp text and icons, at the low level too.
    glBindTexture(GL_TEXTURE_2D, b.texture ? TextureFor(b.texture, nullptr, 1) : whiteTex_);
    // Each batch replaces the buffer's contents, so its draw starts at vertex 0; draws already
    // submitted keep the data they were given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.floatCount * sizeof(float)),
                 uiVerts_.data() + b.firstFloat, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.floatCount / kUiFloats));
    ++stats_.uiBatches;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// Leaves `fbo` bound. The default framebuffer, 0, calls its depth buffer GL_DEPTH and other
// framebuffers GL_DEPTH_ATTACHMENT; the wrong name is a GL error.
bool GlRenderer::HasDepth(GLuint fbo) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  GLint type = GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, fbo ? GL_DEPTH_ATTACHMENT : GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  return type != GL_NONE;
}

// Uses no program and no cache, so it does not depend on Init having succeeded.
void GlRenderer::RenderEmpty(GLuint fbo, int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::Render(const FrameList& frame, const UIDrawList* ui, GLuint fbo, int width,
                        int height) {
  // Reset before the early return, so a frame that is not drawn does not report the numbers of the
  // last one.
  stats_ = Stats{};
  if (!ready_ || width <= 0 || height <= 0) return;
  ++frameNo_;
  // Runs before this frame looks anything up, so no pointer into the caches is held while entries
  // are erased.
  if (frameNo_ % 600 == 0) CollectGarbage();

  // Built together so that a change of quality level hitches once, not at each new material.
  PrepareScenePrograms(frame.qualityLevel);
  qualityDrawnAt_[frame.qualityLevel <= 0 ? 0 : 1] = frameNo_;
  const drawlist::PostPlan plan = drawlist::PlanPost(frame, ui, width, height);
  const int postBits = plan.bits;
  // A requested sweep waits for a frame that uses one of the combinations in levelPost_.
  if (dropOtherPost_ && levelPost_.count(postBits)) DropOtherPostPrograms(postBits);
  const bool fxaa = plan.fxaa;
  const int sw = plan.sceneWidth, sh = plan.sceneHeight;
  sceneScale_ = plan.sceneScale;
  stats_.sceneWidth = sw;
  stats_.sceneHeight = sh;
  stats_.renderScale = sceneScale_;
  const UIQuad* under = plan.under;
  const bool drawsScene = frame.hasCamera || !frame.opaque.empty() || !frame.transparent.empty();
  // A target without a depth buffer (the window has none: it would cost a window-sized buffer
  // that the image passes never use) gets the scene through the off-screen one and a copy.
  const bool copyScene = !plan.offscreen && drawsScene && !HasDepth(fbo);
  // From here on this covers both reasons for the extra target. The planned one leads to the image
  // passes, the missing depth buffer to a plain copy.
  const bool offscreen = plan.offscreen || copyScene;

  const Matrix4 viewProj = drawlist::ClipFromWorld(frame);
  GLuint sceneFbo = fbo;
  if (offscreen) {
    if (!sceneTarget_) sceneTarget_ = std::make_unique<Target>();
    EnsureTarget(*sceneTarget_, sw, sh, true, GL_RGBA8);
    sceneFbo = sceneTarget_->fbo;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, sw, sh);
  glDepthMask(GL_TRUE);
  glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (drawsScene) {
    DrawScene(frame, viewProj, sw, sh);
    // Drawn into the scene's own target, so FXAA and the last image pass treat the rings as part
    // of the picture.
    DrawOutlines(frame, viewProj, sceneFbo, sw, sh);
  }
  glDisable(GL_DEPTH_TEST);
  if (copyScene) {
    // A blit reads one framebuffer and writes another, hence the two separate bindings; binding
    // GL_FRAMEBUFFER afterwards sets both again.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  }

  if (offscreen && !copyScene) {
    GLuint src = sceneTarget_->color;
    glBindVertexArray(emptyVao_);
    glActiveTexture(GL_TEXTURE0);
    // A pass cannot read the texture it writes. If the last image pass follows, FXAA writes to
    // postTarget_ at scene size and `src` moves on to that texture; otherwise it writes straight
    // to `fbo`.
    if (fxaa) {
      GLuint dst = fbo;
      if (postBits) {
        if (!postTarget_) postTarget_ = std::make_unique<Target>();
        EnsureTarget(*postTarget_, sw, sh, false, GL_RGBA8);
        dst = postTarget_->fbo;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, dst);
      glViewport(0, 0, sw, sh);
      fxaaProgram_.Use();
      glBindTexture(GL_TEXTURE_2D, src);
      glUniform1i(fxaaProgram_.Uniform("uTex"), 0);
      glUniform2f(fxaaProgram_.Uniform("uTexel"), 1.f / sw, 1.f / sh);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats_.imagePasses;
      if (postBits) src = postTarget_->color;
    }
    if (postBits) {
      GlProgram* prog = PostProgram(postBits);
      if (prog) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        // Draws with the framebuffer and vertex array bound above and changes the program in use,
        // so it has to come before the real program's Use.
        WarmGlitchTwin(postBits);
        prog->Use();
        glBindTexture(GL_TEXTURE_2D, src);
        glUniform1i(prog->Uniform("uScene"), 0);
        glUniform2f(prog->Uniform("uTexel"), 1.f / width, 1.f / height);
        // Wrapped each hour, so 3725 seconds become 125. Near 3600 a float still resolves about
        // 0.00024 seconds; with a time that grew for days, the motion would turn jerky.
        glUniform1f(prog->Uniform("uTime"), static_cast<float>(std::fmod(frame.time, 3600.0)));
        const VhsLook& vhs = frame.vhsLook;
        // Uniforms that a variant lacks have location -1 and GL ignores the write, so these are
        // set without asking which bits are on.
        glUniform1f(prog->Uniform("uBrightness"), plan.brightness);
        glUniform3f(prog->Uniform("uWave"), plan.wave.x, plan.wave.y, plan.wave.z);
        glUniform1f(prog->Uniform("uSaturation"), vhs.saturation);
        glUniform1f(prog->Uniform("uContrast"), vhs.contrast);
        glUniform3f(prog->Uniform("uTint"), vhs.tint.r, vhs.tint.g, vhs.tint.b);
        glUniform2f(prog->Uniform("uVignette"), vhs.vignetteIntensity, vhs.vignetteRadius);
        glUniform1f(prog->Uniform("uNoise"), vhs.noiseAmount);
        glUniform1f(prog->Uniform("uDistortion"), vhs.distortionAmount);
        if (postBits & kPostVhs) {
          BindVhsRows(width, height, static_cast<float>(std::fmod(frame.time, 3600.0)),
                      vhs.distortionAmount);
          glUniform1i(prog->Uniform("uRows"), 2);
        }
        // `under` is the interface's quad 0, blended here, which is why DrawUI then starts at 1.
        // Unit 1 is made active before TextureFor because an upload binds to the active unit and
        // would push the scene off unit 0.
        if (under) {
          ++stats_.uiFolded;
          glActiveTexture(GL_TEXTURE1);
          glBindTexture(GL_TEXTURE_2D,
                        under->texture ? TextureFor(under->texture, nullptr, 1) : whiteTex_);
          glUniform1i(prog->Uniform("uOverlayTex"), 1);
          glUniform4f(prog->Uniform("uOverlay"), under->color.r, under->color.g, under->color.b,
                      under->color.a);
          glActiveTexture(GL_TEXTURE0);
        }
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.imagePasses;
      }
    }
    glBindVertexArray(0);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  // Drawn last and at window size, so neither the scene's scale nor the image passes touch these
  // quads.
  if (ui) DrawUI(*ui, width, height, under ? 1 : 0);
}

// Returns RGBA rows with the top one first. glReadPixels waits until the drawing is finished, so
// this stalls the caller.
std::vector<uint8_t> GlRenderer::ReadPixels(GLuint fbo, int width, int height) {
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom-up; images are stored top-down.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> out(rows.size());
  // With a height of 3, output rows 0, 1 and 2 come from GL rows 2, 1 and 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * row],
                &rows[static_cast<size_t>(height - 1 - y) * row], row);
  return out;
}

void GlRenderer::CollectGarbage() {
  // The scene programs of a quality level left in the settings are freed once it has not been
  // drawn for a while; choosing it again builds them again, with the same one-off hitch as the
  // first time.
  for (int low = 0; low < 2; ++low) {
    // The bit and the slot must match what PrepareScenePrograms and Render write: the low level
    // has bit 1 and slot 0, the other bit 2 and slot 1.
    const int bit = low ? 1 : 2;
    if (!(preparedQualities_ & bit) || frameNo_ - qualityDrawnAt_[low ? 0 : 1] <= 600) continue;
    // Without this PrepareScenePrograms would take the erased programs for ready, and they would
    // be built one by one in the middle of a scene.
    preparedQualities_ &= ~bit;
    // The quality flag is bit 1 of the key, so keys 2, 3, 6 and 7 belong to the low level.
    for (auto it = scenePrograms_.begin(); it != scenePrograms_.end();)
      it = ((it->first >> 1) & 1) == low ? scenePrograms_.erase(it) : std::next(it);
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    const GpuMesh& g = *it->second;
    // An owned mesh stays while its owner lives, however long it goes undrawn. One without an
    // owner goes after more than 600 idle frames; with a sweep every 600 frames, that can take up
    // to 1200.
    const bool gone = g.hasOwner ? g.owner.expired() : frameNo_ - g.lastUsed > 600;
    it = gone ? meshes_.erase(it) : std::next(it);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    const GpuTexture& g = *it->second;
    // Age must not decide for an owned texture, because its pixels may have been freed and the GPU
    // copy could not be made again from them.
    const bool gone = g.hasOwner ? g.owner.expired() : frameNo_ - g.lastUsed > 600;
    it = gone ? textures_.erase(it) : std::next(it);
  }
}

}  // namespace ns
