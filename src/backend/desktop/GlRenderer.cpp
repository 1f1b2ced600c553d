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

#include "backend/desktop/GlShaders.h"
#include "engine/core/Log.h"

namespace ns {

namespace {

enum ShaderKind { kStandard = 0, kUnlit = 1, kEmissive = 2 };
enum PostBits {
  kPostBrightness = 1,
  kPostWave = 2,
  kPostVhs = 4,
  kPostOverlay = 8,
  kPostScaled = 16,
};
// Interface vertex: position, uv, colour, mode, position inside the quad, radial fill.
constexpr int kUiFloats = 12;

ShaderKind KindOf(const std::string& shader) {
  if (shader == "Unlit" || shader.rfind("Unlit/", 0) == 0 || shader == "UI") return kUnlit;
  if (shader == "Emissive") return kEmissive;
  return kStandard;
}

Bounds WorldBoundsOf(const Mesh& mesh, const Matrix4& m) {
  const Vector3 c = mesh.bounds.center, e = mesh.bounds.extents;
  Bounds b;
  b.center = Vector3(m * Vector4(c, 1.f));
  b.extents = Vector3(0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b.extents[i] += std::fabs(m[j][i]) * e[j];
  return b;
}

float SqrDistanceToBox(const Bounds& b, const Vector3& p) {
  Vector3 d = glm::max(glm::abs(p - b.center) - b.extents, Vector3(0));
  return glm::dot(d, d);
}

// The engine's projection is meant to give GL clip space for a camera looking down +Z. A
// projection built for -Z (right-handed) would put everything behind the camera; mirror the
// view depth once here so the rest of the renderer never has to care.
Matrix4 ClipFromWorld(const FrameList& f) {
  Matrix4 proj = f.projection;
  const Vector4 ahead = proj * Vector4(0, 0, 1, 1);
  const bool perspective = std::fabs(proj[3][3]) < 1e-6f;
  if (perspective && ahead.w < 0) proj = proj * glm::scale(Matrix4(1), Vector3(1, 1, -1));
  return proj * f.view;
}

bool IsBrightnessPass(const Material& m) {
  return m.shader == "Brightness" || m.shader.find("Brightness") != std::string::npos ||
         m.HasProperty("_Brightness");
}
bool IsWavePass(const Material& m) {
  return m.shader.find("Distortion") != std::string::npos ||
         m.shader.find("Wave") != std::string::npos || m.HasProperty("_Amplitude");
}

}  // namespace

struct GlRenderer::GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  uint64_t version = 0;
  size_t vertexCount = 0;
  std::weak_ptr<Mesh> owner;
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
  int quality = -1;
  std::weak_ptr<Texture> owner;
  bool hasOwner = false;
  uint64_t lastUsed = 0;
  ~GpuTexture() {
    if (id) glDeleteTextures(1, &id);
  }
};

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
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init() {
  using namespace shaders;
  bool ok = maskProgram_.Build("Mask", "", kMaskVS, kMaskFS) &&
            outlineProgram_.Build("Outline", "", kFullscreenVS, kOutlineFS) &&
            fxaaProgram_.Build("FXAA", "", kFullscreenVS, kFxaaFS) &&
            uiProgram_.Build("UI", "", kUiVS, kUiFS);
  // Build the common scene variants now so the first frames do not hitch.
  for (int q = 0; q <= 1 && ok; ++q) {
    Material m;
    for (const char* s : {"Standard", "Unlit", "Emissive"}) {
      m.shader = s;
      ok = SceneProgram(m, q, false) != nullptr;
      if (!ok) break;
    }
    for (const char* s : {"Standard", "Unlit"}) {
      m.shader = s;
      ok = ok && SceneProgram(m, q, true) != nullptr;
    }
  }
  if (!ok) {
    Log::Error("Renderer: shaders could not be built");
    return false;
  }
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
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

  glGenTextures(1, &whiteTex_);
  glBindTexture(GL_TEXTURE_2D, whiteTex_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  ready_ = true;
  return true;
}

void GlRenderer::Shutdown() {
  batcher_.Clear();
  lights_.Destroy();
  meshes_.clear();
  textures_.clear();
  scenePrograms_.clear();
  postPrograms_.clear();
  maskProgram_.Destroy();
  outlineProgram_.Destroy();
  fxaaProgram_.Destroy();
  uiProgram_.Destroy();
  sceneTarget_.reset();
  postTarget_.reset();
  maskTarget_.reset();
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
  if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
  if (whiteTex_) glDeleteTextures(1, &whiteTex_);
  emptyVao_ = uiVao_ = uiVbo_ = whiteTex_ = 0;
  ready_ = false;
}

GlProgram* GlRenderer::SceneProgram(const Material& m, int quality, bool particle) {
  const ShaderKind kind = KindOf(m.shader);
  const int key = (kind * 2 + (quality <= 0 ? 1 : 0)) * 2 + (particle ? 1 : 0);
  auto it = scenePrograms_.find(key);
  if (it != scenePrograms_.end()) return it->second->valid() ? it->second.get() : nullptr;
  std::string defines;
  if (kind == kStandard) defines += "#define LIT\n";
  if (kind == kEmissive) defines += "#define EMISSIVE\n";
  if (particle) defines += "#define PARTICLE\n";
  defines += "#define MAX_LIGHTS " +
             std::to_string(quality <= 0 ? shaders::kMaxLightsLow : shaders::kMaxLightsHigh) + "\n";
  auto p = std::make_unique<GlProgram>();
  p->Build("Scene:" + std::to_string(key), defines, shaders::kSceneVS, shaders::kSceneFS);
  GlProgram* raw = p.get();
  scenePrograms_.emplace(key, std::move(p));
  if (!raw->valid()) return nullptr;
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
  if (slot && slot->hasOwner && owner && slot->owner.lock().get() != key) slot.reset();
  if (!slot) slot = std::make_unique<Gpu>();
  Gpu& g = *slot;
  if (owner && !g.hasOwner) {
    g.owner = *owner;
    g.hasOwner = true;
  }
  g.lastUsed = frame;
  return g;
}
}  // namespace

GlRenderer::GpuMesh* GlRenderer::MeshFor(const DrawItem& item) {
  const Mesh* mesh = item.mesh;
  const MeshPtr* owner =
      item.renderer && item.renderer->mesh.get() == mesh ? &item.renderer->mesh : nullptr;
  GpuMesh& g = CacheEntry(meshes_, mesh, owner, frameNo_);
  if (g.vao && g.version == mesh->version && g.vertexCount == mesh->vertices.size()) return &g;

  // Indices past the vertex data would read out of bounds on the GPU: drop such triangles.
  std::vector<uint32_t> safe;
  const std::vector<uint32_t>* indices = &mesh->indices;
  const size_t nv = mesh->vertices.size();
  if (std::any_of(mesh->indices.begin(), mesh->indices.end(),
                  [nv](uint32_t i) { return i >= nv; })) {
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
  glBindVertexArray(0);
  g.version = mesh->version;
  g.vertexCount = nv;
  g.indexCount = static_cast<GLsizei>(indices->size());
  return &g;
}

GLuint GlRenderer::TextureFor(const Texture* tex, const TexturePtr* owner, int quality) {
  if (!tex || tex->width <= 0 || tex->height <= 0 ||
      tex->rgba.size() < static_cast<size_t>(tex->width) * tex->height * 4)
    return whiteTex_;
  GpuTexture& g = CacheEntry(textures_, tex, owner, frameNo_);
  const bool fresh =
      !g.id || g.version != tex->version || g.width != tex->width || g.height != tex->height;
  if (fresh) {
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Our textures store the top row first; GL's first row is the bottom one.
    const size_t row = static_cast<size_t>(tex->width) * 4;
    std::vector<uint8_t> flipped(tex->rgba.size());
    for (int y = 0; y < tex->height; ++y)
      std::memcpy(&flipped[static_cast<size_t>(y) * row],
                  &tex->rgba[static_cast<size_t>(tex->height - 1 - y) * row], row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    g.levels = 1;
    if (tex->mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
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
    g.quality = -1;
  }
  if (g.quality != quality) {
    glBindTexture(GL_TEXTURE_2D, g.id);
    // The low quality level skips the top mip: half the resolution, a quarter the memory read.
    const int base = quality <= 0 && g.levels > 1 ? 1 : 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, base);
    g.quality = quality;
  }
  return g.id;
}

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
    prog->Build("Post:" + std::to_string(bits), defines, shaders::kFullscreenVS, shaders::kPostFS);
  }
  return prog->valid() ? prog.get() : nullptr;
}

void GlRenderer::EnsureTarget(Target& t, int width, int height, bool depth, GLenum format) {
  if (t.fbo && t.width == width && t.height == height) return;
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t.fbo = t.color = t.depth = 0;
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexStorage2D(GL_TEXTURE_2D, 1, format, width, height);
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

struct GlRenderer::SceneDraw {
  GLuint vao;
  GLsizei count, first;
  const Material* material;
  const TexturePtr* texOwner;
  Matrix4 model;
  Bounds bounds;
  bool merged;
  float distance = 0;
  bool particles = false;  // camera-facing soft quads, drawn from both sides
};

void GlRenderer::DrawScene(const FrameList& frame, const Matrix4& viewProj, int, int) {
  const int quality = frame.qualityLevel;
  std::vector<const DrawItem*> rest;
  std::vector<StaticBatcher::Draw> merged;
  batcher_.Process(frame.opaque, frameNo_, rest, merged);

  std::vector<SceneDraw> draws;
  draws.reserve(rest.size() + merged.size());
  for (const auto& d : merged)
    draws.push_back({d.vao, d.count, d.first, d.material,
                     d.material->mainTexture ? &d.material->mainTexture : nullptr, Matrix4(1),
                     d.bounds, true});
  for (const DrawItem* it : rest) {
    if (!it->mesh || !it->material || it->mesh->vertices.empty()) continue;
    GpuMesh* g = MeshFor(*it);
    if (!g->indexCount) continue;
    draws.push_back({g->vao, g->indexCount, 0, it->material,
                     it->material->mainTexture ? &it->material->mainTexture : nullptr, it->model,
                     WorldBoundsOf(*it->mesh, it->model), false});
    draws.back().particles = it->particles;
  }
  // Few program switches, and near to far inside each so that the depth test rejects what
  // is hidden before it is shaded: on a software rasteriser overdraw is most of the cost.
  for (SceneDraw& d : draws) d.distance = SqrDistanceToBox(d.bounds, frame.cameraPosition);
  std::stable_sort(draws.begin(), draws.end(), [](const SceneDraw& a, const SceneDraw& b) {
    const int ka = KindOf(a.material->shader), kb = KindOf(b.material->shader);
    if (ka != kb) return ka < kb;
    return a.distance < b.distance;
  });

  const size_t opaqueCount = draws.size();
  // Far to near, so blending composes; the list should come sorted, but the order is cheap to
  // make sure of and wrong order shows at once. By the centre of what is drawn: a particle
  // system's quads are in world space under an identity model.
  struct Trans {
    const DrawItem* item;
    Bounds bounds;
    float distance;
  };
  std::vector<Trans> trans;
  trans.reserve(frame.transparent.size());
  for (const DrawItem& it : frame.transparent) {
    if (!it.mesh || !it.material || it.mesh->vertices.empty()) continue;
    const Bounds b = WorldBoundsOf(*it.mesh, it.model);
    trans.push_back({&it, b, Vec3::SqrMagnitude(b.center - frame.cameraPosition)});
  }
  std::stable_sort(trans.begin(), trans.end(),
                   [](const Trans& a, const Trans& b) { return a.distance > b.distance; });
  for (const Trans& t : trans) {
    const DrawItem* it = t.item;
    GpuMesh* g = MeshFor(*it);
    if (!g->indexCount) continue;
    draws.push_back({g->vao, g->indexCount, 0, it->material,
                     it->material->mainTexture ? &it->material->mainTexture : nullptr, it->model,
                     t.bounds, false});
    draws.back().particles = it->particles;
  }
  const Vector4 fog =
      RenderSettings::fog
          ? Vector4(RenderSettings::fogColor.r, RenderSettings::fogColor.g,
                    RenderSettings::fogColor.b, std::max(RenderSettings::fogDensity, 0.f))
          : Vector4(0);
  const Color amb = RenderSettings::ambientLight;

  lights_.Build(frame.lights);
  lights_.Upload();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Front faces run clockwise as the camera sees them (left-handed, like the content's
  // meshes); the clip space conversion does not mirror, so the screen sees them the same way.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  bool mirrored = false, unculled = false;
  glFrontFace(GL_CW);
  glActiveTexture(GL_TEXTURE0);

  GlProgram* current = nullptr;
  const Material* lastMat = nullptr;
  for (size_t i = 0; i < draws.size(); ++i) {
    const SceneDraw& d = draws[i];
    const bool blend = i >= opaqueCount || d.material->transparent;
    GlProgram* p = SceneProgram(*d.material, quality, d.particles);
    if (!p) continue;
    const bool lit = KindOf(d.material->shader) == kStandard;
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
    const glm::mat3 nm = glm::transpose(glm::inverse(m3));
    glUniformMatrix3fv(p->Uniform("uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
    if (blend) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glBindVertexArray(d.vao);
    glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(d.first) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    if (d.merged) ++stats_.staticBatches;
    if (d.particles) ++stats_.particleDraws;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CW);
}

void GlRenderer::DrawOutlines(const FrameList& frame, const Matrix4& viewProj, GLuint fbo,
                              int width, int height) {
  struct Ring {
    Color color;
    float width;
    std::vector<const DrawItem*> items;
  };
  std::vector<Ring> rings;
  auto collect = [&](const std::vector<DrawItem>& list) {
    for (const DrawItem& it : list) {
      if (!it.outlined || !it.mesh || it.mesh->vertices.empty()) continue;
      const Color c = it.outline ? it.outline->color : Color(1, 1, 1, 1);
      const float w = it.outline ? it.outline->width : 4.f;
      auto r = std::find_if(rings.begin(), rings.end(),
                            [&](const Ring& x) { return x.color == c && x.width == w; });
      if (r == rings.end()) rings.push_back({c, w, {}}), r = rings.end() - 1;
      r->items.push_back(&it);
    }
  };
  collect(frame.opaque);
  collect(frame.transparent);
  if (rings.empty()) return;
  if (!maskTarget_) maskTarget_ = std::make_unique<Target>();
  EnsureTarget(*maskTarget_, width, height, false, GL_R8);

  for (const Ring& ring : rings) {
    // Screen rectangle of the outlined objects, so the ring pass touches only that.
    Vector2 lo(1e9f), hi(-1e9f);
    bool behind = false;
    for (const DrawItem* it : ring.items) {
      const Bounds b = WorldBoundsOf(*it->mesh, it->model);
      for (int k = 0; k < 8; ++k) {
        Vector3 c = b.center + b.extents * Vector3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
        Vector4 clip = viewProj * Vector4(c, 1);
        if (clip.w <= 1e-4f) {
          behind = true;
          continue;
        }
        Vector2 ndc = Vector2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
      }
    }
    if (behind) lo = Vector2(-1), hi = Vector2(1);
    const float ringWidth = std::max(ring.width * sceneScale_, 1.f);
    const float pad = ringWidth + 2;
    int x0 = std::max(0, static_cast<int>((lo.x * 0.5f + 0.5f) * width - pad));
    int y0 = std::max(0, static_cast<int>((lo.y * 0.5f + 0.5f) * height - pad));
    int x1 = std::min(width, static_cast<int>((hi.x * 0.5f + 0.5f) * width + pad) + 1);
    int y1 = std::min(height, static_cast<int>((hi.y * 0.5f + 0.5f) * height + pad) + 1);
    if (x1 <= x0 || y1 <= y0) continue;

    glBindFramebuffer(GL_FRAMEBUFFER, maskTarget_->fbo);
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    maskProgram_.Use();
    glUniformMatrix4fv(maskProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    for (const DrawItem* it : ring.items) {
      GpuMesh* g = MeshFor(*it);
      glUniformMatrix4fv(maskProgram_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(it->model));
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    }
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

void GlRenderer::DrawUI(const UIDrawList& ui, int width, int height, size_t first) {
  if (ui.quads.size() <= first) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  uiProgram_.Use();
  glUniform2f(uiProgram_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(uiProgram_.Uniform("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);

  size_t i = first;
  while (i < ui.quads.size()) {
    const Texture* tex = ui.quads[i].texture;
    uiVerts_.clear();
    size_t j = i;
    for (; j < ui.quads.size(); ++j) {
      const UIQuad& q = ui.quads[j];
      // A run ends where the texture changes; plain colour quads fit any run.
      if (q.texture && q.texture != tex) {
        if (tex) break;
        tex = q.texture;
      }
      // Faded-out panels stay in the list; blending them would cost a full-screen pass.
      if (q.radialFill <= 0 || q.color.a <= 0) continue;
      const float mode = q.texture ? (q.fontAtlas ? 2.f : 1.f) : 0.f;
      const float fill = std::min(q.radialFill, 1.f);
      const float v[4][6] = {{q.min.x, q.min.y, q.uvMin.x, q.uvMin.y, 0, 0},
                             {q.max.x, q.min.y, q.uvMax.x, q.uvMin.y, 1, 0},
                             {q.max.x, q.max.y, q.uvMax.x, q.uvMax.y, 1, 1},
                             {q.min.x, q.max.y, q.uvMin.x, q.uvMax.y, 0, 1}};
      for (int k : {0, 1, 2, 0, 2, 3}) {
        uiVerts_.insert(uiVerts_.end(), {v[k][0], v[k][1], v[k][2], v[k][3], q.color.r, q.color.g,
                                         q.color.b, q.color.a, mode, v[k][4], v[k][5], fill});
      }
    }
    glBindTexture(GL_TEXTURE_2D, tex ? TextureFor(tex, nullptr, 1) : whiteTex_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts_.size() * sizeof(float)),
                 uiVerts_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVerts_.size() / kUiFloats));
    ++stats_.uiBatches;
    i = j;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void GlRenderer::RenderEmpty(GLuint fbo, int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::Render(const FrameList& frame, const UIDrawList* ui, GLuint fbo, int width,
                        int height) {
  stats_ = Stats{};
  if (!ready_ || width <= 0 || height <= 0) return;
  ++frameNo_;
  if (frameNo_ % 600 == 0) CollectGarbage();

  // Image passes that run this frame, in order. Switched-off ones cost nothing: no pass at all.
  int postBits = 0;
  float brightness = 1;
  Vector3 wave(0);
  std::vector<PassItem> passes = frame.passes;
  std::stable_sort(passes.begin(), passes.end(),
                   [](const PassItem& a, const PassItem& b) { return a.order < b.order; });
  for (const PassItem& p : passes) {
    if (!p.material) continue;
    if (IsBrightnessPass(*p.material)) {
      brightness *= p.material->GetFloat("_Brightness", 1.f);
      postBits |= kPostBrightness;
    } else if (IsWavePass(*p.material)) {
      const float amp = p.material->GetFloat("_Amplitude", 0.f);
      if (amp > 0 && !(postBits & kPostWave)) {
        wave = Vector3(amp, p.material->GetFloat("_Frequency", 10.f),
                       p.material->GetFloat("_Speed", 1.f));
        postBits |= kPostWave;
      }
    }
  }
  if (frame.vhs) postBits |= kPostVhs;
  const bool fxaa = frame.fxaa;
  // The scene is drawn at its scale; FXAA smooths it there, before the tape's noise and lines,
  // and the last image pass scales it up to the window. The interface is drawn at full size.
  const float scale = QualitySettings::SceneScaleFor(frame.renderScale, width, height);
  const int sw = scale < 1 ? std::max(1, int(std::lround(width * scale))) : width;
  const int sh = scale < 1 ? std::max(1, int(std::lround(height * scale))) : height;
  const bool scaled = sw != width || sh != height;
  if (scaled) postBits |= kPostScaled;
  sceneScale_ = float(sw) / float(width);
  stats_.sceneWidth = sw;
  stats_.sceneHeight = sh;
  stats_.renderScale = sceneScale_;
  // A full-screen picture at the bottom of the interface (the almond-water vignette) is blended
  // in the image pass, when one runs, instead of costing one more full-screen layer.
  const UIQuad* under = nullptr;
  if (postBits && ui && !ui->quads.empty()) {
    const UIQuad& q = ui->quads.front();
    if (q.underInterface && q.radialFill >= 1 && q.min.x <= 0 && q.min.y <= 0 &&
        q.max.x >= float(width) && q.max.y >= float(height) && q.uvMin == Vector2(0) &&
        q.uvMax == Vector2(1))
      under = &q;
  }
  if (under) postBits |= kPostOverlay;

  const bool offscreen = postBits != 0 || fxaa;

  const Matrix4 viewProj = ClipFromWorld(frame);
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
  if (frame.camera || !frame.opaque.empty() || !frame.transparent.empty()) {
    DrawScene(frame, viewProj, sw, sh);
    DrawOutlines(frame, viewProj, sceneFbo, sw, sh);
  }
  glDisable(GL_DEPTH_TEST);

  if (offscreen) {
    GLuint src = sceneTarget_->color;
    glBindVertexArray(emptyVao_);
    glActiveTexture(GL_TEXTURE0);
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
        prog->Use();
        glBindTexture(GL_TEXTURE_2D, src);
        glUniform1i(prog->Uniform("uScene"), 0);
        glUniform2f(prog->Uniform("uTexel"), 1.f / width, 1.f / height);
        glUniform1f(prog->Uniform("uTime"), static_cast<float>(std::fmod(frame.time, 3600.0)));
        glUniform1f(prog->Uniform("uBrightness"), brightness);
        glUniform3f(prog->Uniform("uWave"), wave.x, wave.y, wave.z);
        glUniform1f(prog->Uniform("uSaturation"), VHSEffect::saturation);
        glUniform1f(prog->Uniform("uContrast"), VHSEffect::contrast);
        glUniform3f(prog->Uniform("uTint"), VHSEffect::tint.r, VHSEffect::tint.g,
                    VHSEffect::tint.b);
        glUniform2f(prog->Uniform("uVignette"), VHSEffect::vignetteIntensity,
                    VHSEffect::vignetteRadius);
        glUniform1f(prog->Uniform("uNoise"), VHSEffect::noiseAmount);
        glUniform1f(prog->Uniform("uDistortion"), VHSEffect::distortionAmount);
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
  if (ui) DrawUI(*ui, width, height, under ? 1 : 0);
}

std::vector<uint8_t> GlRenderer::ReadPixels(GLuint fbo, int width, int height) {
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom-up; images are stored top-down.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> out(rows.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * row],
                &rows[static_cast<size_t>(height - 1 - y) * row], row);
  return out;
}

void GlRenderer::CollectGarbage() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    const GpuMesh& g = *it->second;
    const bool gone = g.hasOwner ? g.owner.expired() : frameNo_ - g.lastUsed > 600;
    it = gone ? meshes_.erase(it) : std::next(it);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    const GpuTexture& g = *it->second;
    const bool gone = g.hasOwner ? g.owner.expired() : frameNo_ - g.lastUsed > 600;
    it = gone ? textures_.erase(it) : std::next(it);
  }
}

}  // namespace ns
