#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ResourceTypes.h"

namespace ns {

struct Vertex {
  Vector3 position{0};
  Vector3 normal{0, 1, 0};
  Vector2 uv{0};
  Color color{1, 1, 1, 1};
};

struct Mesh {
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  Bounds bounds;                  // local
  uint64_t version = 1;           // bump after changing vertices
  void RecalculateBounds();
};

struct Texture {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, row 0 at the top
  // In place of rgba, for a white picture that is all coverage (the font atlas): width * height
  // bytes of alpha, a quarter of the memory. The GPU copy is one byte a texel too, but in WebGL,
  // which has no texture swizzle and gets it widened to RGBA.
  std::vector<uint8_t> alpha;
  bool mipmaps = true;
  bool repeat = true;
  bool filterNearest = false;
  // Nothing reads these pixels back or paints over them once the texture is made: a renderer
  // that keeps its GPU copy for as long as the texture lives may free the CPU copy.
  bool freeAfterUpload = false;
  // Paints the pixels, for a picture that may never be shown or that is put away while not in
  // use: a renderer that finds neither rgba nor alpha runs it before uploading.
  std::function<void(Texture&)> paint;
  uint64_t version = 1;
};

// Shared by every renderer that uses it: a change shows on all of them.
struct Material {
  std::string name;
  std::string shader = "Standard";  // the backend picks its program by this name
  TexturePtr mainTexture;
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
  Vector2 textureScale{1, 1};
  bool transparent = false;
  std::map<std::string, float> floats;
  float GetFloat(const std::string& n, float def = 0) const {
    auto it = floats.find(n);
    return it == floats.end() ? def : it->second;
  }
  void SetFloat(const std::string& n, float v) { floats[n] = v; }
  bool HasProperty(const std::string& n) const { return floats.count(n) != 0; }
};

class MeshRenderer : public Component {
 public:
  MeshPtr mesh;
  MaterialPtr material;
  bool isStatic = false;  // may be merged with others of the same material
  bool castShadows = false;
  Bounds bounds() const;  // world
  void OnEnable() override;
  void OnDisable() override;

 private:
  mutable Bounds cached_;
  mutable const Mesh* cachedMesh_ = nullptr;
  mutable uint64_t cachedMeshVersion_ = 0, cachedTransformVersion_ = 0;
};

// Marks every renderer under root (inactive ones too) as static, so the backend merges those
// that share a material into few draws. Returns how many were marked.
struct StaticBatching {
  static int Combine(GameObject* root);
};

class Light : public Component {
 public:
  enum class Type { Point, Spot, Directional };
  Type type = Type::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 60;
  void OnEnable() override;
  void OnDisable() override;
};

struct RenderSettings {
  static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1};
  static inline bool fog = false;
  static inline Color fogColor{0, 0, 0, 1};
  static inline float fogDensity = 0.05f;  // exponential squared
};

// Render quality: 0 lower texture resolution and cheaper lighting, 1 full.
struct QualitySettings {
  static void SetQualityLevel(int level);  // clamped to 0..1
  static int GetQualityLevel();
  // The share of the window's width and height the 3D picture is drawn at (0.5 to 1), then
  // scaled up by the last image pass; the interface stays sharp. 0: chosen by the window's size
  // (SceneScaleFor).
  static inline float renderScale = 0;
  // The scale drawn at for a window of this size under `setting`: the setting clamped to 0.5..1,
  // or for 0 full size up to 1280x720 and above that 1280x720's share of the window's pixels
  // (half at 1920x1080).
  static float SceneScaleFor(float setting, int width, int height);
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.05f;
  float farClipPlane = 100;
  Color backgroundColor{0, 0, 0, 1};
  int depth = 0;
  static Camera* main();  // the enabled camera tagged "MainCamera", else the first enabled
  float aspect() const;
  Matrix4 ViewMatrix() const;        // world to camera (left-handed, +Z forward)
  Matrix4 ProjectionMatrix() const;  // camera to clip (GL's clip space, depth -1..1)
  std::array<Plane, 6> FrustumPlanes() const;
  Vector3 WorldToScreenPoint(const Vector3& p) const;  // pixels, z = depth in metres
  void OnEnable() override;
  void OnDisable() override;
};

// Ready-made image effects with class-wide switches. A switched-off effect costs nothing.
// Both go back to their stock settings when the engine resets the world.
struct FXAA {
  static inline bool enabledGlobal = true;
  static void ResetToStock() { enabledGlobal = true; }
};
struct VHSEffect {
  static inline bool enabledGlobal = true;
  static inline float saturation = 0.75f;
  static inline float contrast = 1.2f;
  static inline Color tint{1.0f, 0.9f, 0.85f, 1};
  static inline float vignetteIntensity = 0.35f;
  static inline float vignetteRadius = 0.75f;
  static inline float noiseAmount = 0.05f;
  static inline float distortionAmount = 0;
  static void ResetToStock() {
    enabledGlobal = true;
    saturation = 0.75f;
    contrast = 1.2f;
    tint = {1.0f, 0.9f, 0.85f, 1};
    vignetteIntensity = 0.35f;
    vignetteRadius = 0.75f;
    noiseAmount = 0.05f;
    distortionAmount = 0;
  }
};

// Outline highlight drawn around the object's renderers while enabled.
// Disabling the component (SetEnabled(false)) removes the highlight.
class Outline : public Component {
 public:
  Color color{1, 1, 1, 1};
  float width = 4;
  void OnEnable() override;
  void OnDisable() override;
};

// A full-screen pass through a material with named floats (e.g. "_Brightness"); passes of the
// main camera run in ascending order before the VHS effect and FXAA.
class FullScreenPass : public Component {
 public:
  MaterialPtr material;
  int order = 0;
};

// What the engine hands to the backend every frame: values only, so that the backend never
// reaches into a live component or an engine-wide switch. Meshes and materials are shared
// resources and are named by address; they outlive the frame that lists them.
struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Matrix4 model{1};
  bool outlined = false;
  ObjectId id = 0;        // the renderer's, for caches kept between frames; 0 for particles
  MeshPtr meshOwner{};    // the renderer's handle on `mesh`, so a cache can tell a reused address
  bool isStatic = false;  // may be merged with other static items of its material
  Color outlineColor{1, 1, 1, 1};  // of the highlight when outlined
  float outlineWidth = 4;          // pixels at full scale
  float distance = 0;              // from the camera to the centre of the world bounds
  bool particles = false;          // camera-facing quads of a particle system, rebuilt each frame
};
struct LightItem {
  Light::Type type;
  Vector3 position, direction;
  Color color;
  float intensity, range, spotAngle;
};
struct PassItem {
  const Material* material;
  int order;
};
// The tape look's values, copied from VHSEffect.
struct VhsLook {
  float saturation = 0.75f;
  float contrast = 1.2f;
  Color tint{1.0f, 0.9f, 0.85f, 1};
  float vignetteIntensity = 0.35f;
  float vignetteRadius = 0.75f;
  float noiseAmount = 0.05f;
  float distortionAmount = 0;
};
struct UIDrawList;
struct FrameList {
  bool hasCamera = false;
  Matrix4 view{1}, projection{1};
  Vector3 cameraPosition{0};
  Color clearColor{0, 0, 0, 1};
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;  // sorted far to near
  std::vector<LightItem> lights;      // seen by the camera, nearest first; directional first
  std::vector<PassItem> passes;
  // RenderSettings, copied.
  Color ambientLight{0.2f, 0.2f, 0.2f, 1};
  bool fog = false;
  Color fogColor{0, 0, 0, 1};
  float fogDensity = 0.05f;
  bool vhs = false, fxaa = false;
  VhsLook vhsLook;
  const UIDrawList* ui = nullptr;  // set by the backend's FrameBuilder
  int qualityLevel = 1;
  float renderScale = 0;  // QualitySettings::renderScale
  double time = 0;
};

class Renderer {
 public:
  // Builds the frame list for the main camera (culling by its frustum). out.ui is left null:
  // the interface's draw list is hung on by the backend (FrameBuilder).
  static void BuildFrame(FrameList& out);
  // Renderers enabled on active objects, whatever the camera sees (for tools and tests).
  static size_t rendererCount();
};

}  // namespace ns
