#include "content/gen/SmilingAssets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/gen/LevelContentPrep.h"
#include "content/gen/ProceduralMeshes.h"
#include "content/gen/ProceduralTextures.h"

namespace ns::content {
namespace {

constexpr Color kSkin{0.8f, 0.8f, 0.78f, 1};  // grey-white, against the yellowed rooms

uint32_t Hash(uint32_t x, uint32_t seed) { return NoiseHash(x, 0, seed); }
float Hash01(uint32_t x, uint32_t seed) { return float(Hash(x, seed) & 0xffff) / 65535.f; }

template <class F>
TexturePtr Paint(const char* name, int size, F f) {
  int s = 32;
  while (s < size && s < 1024) s *= 2;
  auto tex = std::make_shared<Texture>();
  tex->name = name;
  tex->width = tex->height = s;
  tex->repeat = false;
  tex->rgba.resize(size_t(s) * size_t(s) * 4);
  tex->freeAfterUpload = true;
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      float c[4] = {0, 0, 0, 1};
      f((float(x) + 0.5f) / float(s), (float(y) + 0.5f) / float(s), c);
      uint8_t* p = &tex->rgba[(size_t(y) * size_t(s) + size_t(x)) * 4];
      for (int i = 0; i < 4; ++i) p[i] = uint8_t(std::clamp(c[i], 0.f, 1.f) * 255.f + 0.5f);
    }
  return tex;
}

// The grin runs from ear to ear and climbs towards the eyes at its corners; v grows downwards
// (row 0 of the texture is its top).
struct Mouth {
  float dx, top, bottom;
  explicit Mouth(float u) {
    dx = (u - 0.5f) / 0.43f;
    top = 0.56f - 0.2f * dx * dx;
    bottom = top + 0.02f + 0.24f * (1.f - dx * dx);
  }
  bool Inside(float v) const { return std::fabs(dx) < 1.f && v > top && v < bottom; }
};

// Crooked, pointed teeth in an upper and a lower row; the ones near the corners are smaller.
bool Tooth(float u, float v) {
  const Mouth m(u);
  if (!m.Inside(v)) return false;
  constexpr float kTeeth = 22.f;
  const float cell = (u - 0.07f) * kTeeth;
  const uint32_t id = uint32_t(std::max(0.f, cell));
  const float f = cell - std::floor(cell);  // across one tooth
  const float h = m.bottom - m.top;
  const float len = h * (0.36f + 0.16f * Hash01(id, 3)) * (1.f - 0.4f * m.dx * m.dx);
  const float taper = std::clamp(1.f - std::fabs(2.f * f - 1.f) * 1.15f, 0.f, 1.f);
  const float upper = (v - m.top) / len, lower = (m.bottom - v) / len;
  const float off = Hash01(id, 7) * 0.25f;  // lower teeth sit between the upper ones
  const float f2 = std::fmod(f + 0.5f + off, 1.f);
  const float taper2 = std::clamp(1.f - std::fabs(2.f * f2 - 1.f) * 1.2f, 0.f, 1.f);
  return (upper < 1.f && upper < taper) || (lower < 0.85f && lower < taper2 * 0.85f);
}

struct Eye {
  float cx, cy, r;
};
constexpr Eye kEyes[2] = {{0.32f, 0.3f, 0.1f}, {0.68f, 0.28f, 0.085f}};

}  // namespace

// The head seen from the front: a long oval with a heavy jaw, clear around it.
float HeadShape(float u, float v) {
  const float x = std::fabs(u - 0.5f) / (v > 0.55f ? 0.5f : 0.46f), y = std::fabs(v - 0.5f) / 0.5f;
  return std::pow(x, 2.6f) + std::pow(y, 2.2f);
}

TexturePtr SmilingAssets::FaceTexture(int size) {
  return Paint("SmilingFace", size, [](float u, float v, float* c) {
    const float shape = HeadShape(u, v);
    c[3] = std::clamp((1.f - shape) * 30.f, 0.f, 1.f);
    const float mottle = 0.86f + 0.14f * ProceduralTextures::TileNoise(u * 9.f, v * 9.f, 9, 41);
    float r = kSkin.r * mottle, g = kSkin.g * mottle, b = kSkin.b * mottle;
    // Hollow eye pits with dark rims, wrinkles under them, the dark inside of the mouth.
    for (const Eye& e : kEyes) {
      const float d = std::hypot(u - e.cx, (v - e.cy) * 1.2f) / e.r;
      if (d < 1.f) {
        r = g = b = 0.02f;
      } else if (d < 1.6f) {
        const float k = 0.35f + 0.65f * (d - 1.f) / 0.6f;
        r *= k;
        g *= k * 0.95f;
        b *= k * 0.95f;
      }
      if (std::fabs(u - e.cx) < e.r && v > e.cy + e.r * 1.1f && v < e.cy + e.r * 2.f &&
          std::fmod((v - e.cy) * 90.f, 1.f) < 0.25f) {
        r *= 0.8f;
        g *= 0.78f;
        b *= 0.78f;
      }
    }
    const Mouth m(u);
    if (m.Inside(v)) {
      r = 0.16f;
      g = 0.02f;
      b = 0.03f;
    } else if (std::fabs(m.dx) < 1.08f && v > m.top - 0.02f && v < m.bottom + 0.02f) {
      r *= 0.7f;  // chapped lips
      g *= 0.55f;
      b *= 0.55f;
    }
    const float rim = std::clamp((shape - 0.6f) / 0.4f, 0.f, 1.f) * 0.45f;  // rounder looking
    c[0] = r * (1.f - rim);
    c[1] = g * (1.f - rim);
    c[2] = b * (1.f - rim);
  });
}

TexturePtr SmilingAssets::GrinTexture(int size) {
  return Paint("SmilingGrin", size, [](float u, float v, float* c) {
    c[0] = c[1] = c[2] = 1.f;
    c[3] = 0.f;
    if (Tooth(u, v)) {
      const float stain = 0.8f + 0.2f * Hash01(uint32_t(u * 30.f), 11);
      c[0] = stain;
      c[1] = stain * 0.95f;
      c[2] = stain * 0.78f;
      c[3] = 1.f;
    }
    // A pinpoint of light deep in each pit.
    for (const Eye& e : kEyes) {
      const float d = std::hypot(u - e.cx - 0.01f, v - e.cy - 0.01f);
      if (d < 0.016f) c[3] = 1.f;
    }
  });
}

std::shared_ptr<const SmilingAssets> SmilingAssets::Build(int quality) {
  const int k = quality <= 0 ? 2 : 1;
  auto a = std::make_shared<SmilingAssets>();
  a->skin = std::make_shared<Material>();
  a->skin->name = "SmilingSkin";
  a->face = std::make_shared<Material>();
  a->face->name = "SmilingFace";
  a->face->mainTexture = FaceTexture(256 / k);
  a->face->transparent = true;
  a->grin = std::make_shared<Material>();
  a->grin->name = "SmilingGrin";
  a->grin->mainTexture = GrinTexture(512 / k);
  a->grin->color = Color(1, 0.97f, 0.88f, 1);
  a->grin->emission = Color(0.85f, 0.8f, 0.65f);  // still there in the dark moments
  a->grin->transparent = true;

  const Color skin = kSkin, shade(0.58f, 0.55f, 0.5f, 1), bone(0.66f, 0.63f, 0.57f, 1);
  // Hip pivot at the origin; the spine rises from it.
  a->torso =
      MeshBuilder("SmilingTorso")
          .Box({0, 0.02f, 0}, {0.3f, 0.16f, 0.17f}, 1.f, MeshBuilder::kAllFaces, shade)
          .Box({0, 0.3f, -0.01f}, {0.22f, 0.44f, 0.14f}, 1.f, MeshBuilder::kAllFaces, skin)
          .Box({0, 0.6f, 0.01f}, {0.44f, 0.3f, 0.22f}, 1.f, MeshBuilder::kAllFaces, bone)
          .Box({0, 0.5f, 0.115f}, {0.3f, 0.05f, 0.01f}, 1.f, MeshBuilder::kAllFaces, shade)
          .Box({0, 0.6f, 0.125f}, {0.34f, 0.04f, 0.01f}, 1.f, MeshBuilder::kAllFaces, shade)
          .Box({-0.2f, 0.8f, -0.02f}, {0.16f, 0.1f, 0.16f}, 1.f, MeshBuilder::kAllFaces, skin)
          .Box({0.2f, 0.8f, -0.02f}, {0.16f, 0.1f, 0.16f}, 1.f, MeshBuilder::kAllFaces, skin)
          .Box({0, 0.84f, 0.03f}, {0.07f, 0.14f, 0.07f}, 1.f, MeshBuilder::kAllFaces, shade)
          .Finish();
  // Neck pivot at the origin; far too big a head, the jaw wider than the skull, all of it in
  // shadow behind the face quad, whose texture gives the head its outline from the front.
  const Color dim(0.34f, 0.33f, 0.31f, 1);
  a->head = MeshBuilder("SmilingHead")
                .Box({0, 0.42f, -0.03f}, {0.3f, 0.24f, 0.34f}, 1.f, MeshBuilder::kAllFaces, dim)
                .Box({0, 0.2f, -0.01f}, {0.34f, 0.2f, 0.32f}, 1.f, MeshBuilder::kAllFaces, dim)
                .Box({0, 0.56f, -0.06f}, {0.24f, 0.05f, 0.26f}, 1.f, MeshBuilder::kAllFaces, dim)
                .Finish();
  a->faceQuad = MeshBuilder("SmilingFaceQuad")
                    .Quad({0, 0.33f, 0.16f}, {0, 0, 1}, {-1, 0, 0}, {0.56f, 0.64f})
                    .Finish();
  // Shoulder pivot, hanging down: a thin arm, a bony elbow, long fingers.
  {
    MeshBuilder b("SmilingArm");
    b.Box({0, -0.3f, 0}, {0.065f, 0.6f, 0.065f}, 1.f, MeshBuilder::kAllFaces, skin);
    b.Box({0, -0.6f, 0}, {0.08f, 0.07f, 0.08f}, 1.f, MeshBuilder::kAllFaces, bone);
    b.Box({0, -0.92f, 0}, {0.05f, 0.62f, 0.05f}, 1.f, MeshBuilder::kAllFaces, skin);
    b.Box({0, -1.26f, 0}, {0.09f, 0.08f, 0.03f}, 1.f, MeshBuilder::kAllFaces, shade);
    for (int i = 0; i < 4; ++i)
      b.Box({-0.036f + 0.024f * float(i), -1.4f - 0.02f * float(i % 2), 0.005f},
            {0.014f, 0.22f, 0.014f}, 1.f, MeshBuilder::kAllFaces, bone);
    a->arm = b.Finish();
  }
  // Hip pivot, hanging down, bent at a knee that is too high.
  a->leg = MeshBuilder("SmilingLeg")
               .Box({0, -0.25f, 0}, {0.09f, 0.5f, 0.09f}, 1.f, MeshBuilder::kAllFaces, skin)
               .Box({0, -0.5f, 0.02f}, {0.1f, 0.08f, 0.1f}, 1.f, MeshBuilder::kAllFaces, bone)
               .Box({0, -0.74f, -0.03f}, {0.07f, 0.46f, 0.07f}, 1.f, MeshBuilder::kAllFaces, skin)
               .Box({0, -0.98f, 0.06f}, {0.1f, 0.04f, 0.22f}, 1.f, MeshBuilder::kAllFaces, shade)
               .Finish();

  a->chase = ChaseSound();
  a->nearby = NearbySound();
  a->anim = Controller();
  return a;
}

const SmilingAssets& SmilingAssets::Get() {
  static const std::shared_ptr<const SmilingAssets> assets = [] {
    const int quality = QualitySettings::GetQualityLevel();
    auto ahead = LevelContentPrep::Take<SmilingAssets>(LevelContentPrep::Part::Smiling, quality);
    return ahead ? ahead : Build(quality);
  }();
  return *assets;
}

}  // namespace ns::content
