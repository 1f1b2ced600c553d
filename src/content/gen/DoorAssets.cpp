#include "content/gen/DoorAssets.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/gen/LevelContentPrep.h"
#include "content/gen/ProceduralMeshes.h"
#include "content/gen/ProceduralTextures.h"

namespace ns::content {
namespace {

using D = DoorAssets;

// Paints a texture from a colour function of (u, v), v = 0 being the top row.
TexturePtr Paint(const char* name, int w, int h, const std::function<Color(float, float)>& f) {
  auto tex = std::make_shared<Texture>();
  tex->name = name;
  tex->width = w;
  tex->height = h;
  tex->rgba.resize(size_t(w) * size_t(h) * 4);
  tex->freeAfterUpload = true;
  auto byte = [](float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color c = f((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
      uint8_t* p = &tex->rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
      p[3] = byte(c.a);
    }
  return tex;
}

float Noise(float u, float v, int period, uint32_t seed) {
  return ProceduralTextures::TileNoise(u * float(period), v * float(period), period, seed);
}

Color Shade(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

// An office door in old cream paint: two sunken panels, grime where hands and shoes touch it,
// chipped edges.
TexturePtr LeafTexture(int w) {
  const int h = w * 2;
  return Paint("DoorLeaf", w, h, [](float u, float v) {
    Color base(0.66f, 0.6f, 0.47f);
    const float grain = Noise(u * 0.3f, v * 6.f, 8, 301) * 0.08f;
    float k = 0.92f + grain + (Noise(u, v, 6, 302) - 0.5f) * 0.12f;
    // Panels: a shadowed groove around each.
    auto panel = [&](float u0, float u1, float v0, float v1) {
      const float d = std::min({u - u0, u1 - u, (v - v0) * 0.5f, (v1 - v) * 0.5f});
      if (d < 0) return;
      if (d < 0.018f)
        k *= 0.72f + 6.f * d;
      else
        k *= 0.97f;
    };
    panel(0.16f, 0.84f, 0.07f, 0.45f);
    panel(0.16f, 0.84f, 0.53f, 0.93f);
    // Hands near the handle, shoes near the bottom.
    const float handGrime =
        std::exp(-((u - 0.88f) * (u - 0.88f) * 40.f + (v - 0.52f) * (v - 0.52f) * 30.f));
    const float kick = std::clamp((v - 0.9f) * 10.f, 0.f, 1.f);
    k *= 1.f - 0.3f * handGrime * Noise(u, v, 16, 303) - 0.35f * kick * Noise(u, v, 12, 304);
    // Chips show the grey undercoat.
    if (Noise(u, v, 32, 305) > 0.88f) base = Color(0.5f, 0.49f, 0.45f);
    return Shade(base, k);
  });
}

// Thick grey steel with welded seams, rivets and a worn yellow-and-black edge at the bottom.
TexturePtr SlabTexture(int size) {
  return Paint("GateSlab", size, size, [](float u, float v) {
    float k = 0.85f + (Noise(u, v, 8, 311) - 0.5f) * 0.25f;
    const float rust = std::clamp((Noise(u, v, 5, 312) - 0.7f) * 2.5f, 0.f, 1.f) * 0.6f;
    Color c(0.42f, 0.44f, 0.45f);
    c = Color(c.r + 0.25f * rust, c.g + 0.05f * rust, c.b - 0.1f * rust);
    // Horizontal seams every third of the slab, with rivets along them.
    const float seam = std::fmod(v * 3.f, 1.f);
    if (seam < 0.012f || seam > 0.988f) k *= 0.55f;
    const float rv = std::fmod(v * 3.f + 0.04f, 1.f), ru = std::fmod(u * 12.f, 1.f);
    if (rv < 0.08f && (ru - 0.5f) * (ru - 0.5f) + (rv - 0.04f) * (rv - 0.04f) * 20.f < 0.03f)
      k *= 1.25f;
    if (v > 0.86f) {
      const bool yellow = std::fmod((u * 6.f + v * 4.f), 1.f) < 0.5f;
      c = yellow ? Color(0.85f, 0.66f, 0.1f) : Color(0.08f, 0.08f, 0.07f);
      k *= 0.85f + 0.2f * Noise(u, v, 20, 313);
    }
    return Shade(c, k);
  });
}

// Dark painted steel for the gate's jambs and housing.
TexturePtr HousingTexture(int size) {
  return Paint("GateHousing", size, size, [](float u, float v) {
    const float k = 0.75f + 0.3f * Noise(u, v, 6, 321) + 0.1f * Noise(u, v, 24, 322);
    return Shade(Color(0.26f, 0.28f, 0.27f), k);
  });
}

// The button's back plate: grey with a yellow-and-black striped border.
TexturePtr PlateTexture(int size) {
  return Paint("ButtonPlate", size, size, [](float u, float v) {
    const float edge = std::min({u, 1 - u, v, 1 - v});
    const float k = 0.85f + 0.2f * Noise(u, v, 8, 331);
    if (edge < 0.14f) {
      const bool yellow = std::fmod((u + v) * 5.f, 1.f) < 0.5f;
      return Shade(yellow ? Color(0.9f, 0.7f, 0.12f) : Color(0.07f, 0.07f, 0.06f), k);
    }
    return Shade(Color(0.5f, 0.5f, 0.48f), k);
  });
}

MaterialPtr Mat(const char* name, TexturePtr tex, Color color = Color::White(),
                Color emission = Color::Black()) {
  Material m;
  m.name = name;
  m.mainTexture = std::move(tex);
  m.color = color;
  m.emission = emission;
  return std::make_shared<Material>(std::move(m));
}

// Adds a triangle that faces `normal`, whatever order its corners come in.
void Tri(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 normal, Color col) {
  if (glm::dot(glm::cross(b - a, c - a), normal) < 0) std::swap(b, c);
  const uint32_t base = uint32_t(m.vertices.size());
  for (const Vector3& p : {a, b, c}) m.vertices.push_back({p, normal, {p.x, p.y}, col});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// A short cylinder along +Z from z0 to z1, smooth-shaded round its side.
void Cylinder(Mesh& m, float radius, float z0, float z1, int sides, Color col) {
  for (int i = 0; i < sides; ++i) {
    const float a0 = 6.2831853f * float(i) / float(sides);
    const float a1 = 6.2831853f * float(i + 1) / float(sides);
    const Vector3 p0(std::cos(a0) * radius, std::sin(a0) * radius, 0);
    const Vector3 p1(std::cos(a1) * radius, std::sin(a1) * radius, 0);
    const Vector3 n0 = glm::normalize(p0), n1 = glm::normalize(p1);
    const uint32_t base = uint32_t(m.vertices.size());
    const Vector3 quad[4] = {p0 + Vector3(0, 0, z0), p1 + Vector3(0, 0, z0), p1 + Vector3(0, 0, z1),
                             p0 + Vector3(0, 0, z1)};
    const Vector3 norms[4] = {n0, n1, n1, n0};
    for (int k = 0; k < 4; ++k)
      m.vertices.push_back({quad[k], norms[k], {float(i) / float(sides), float(k / 2)}, col});
    // Outward: the side faces away from the axis.
    const Vector3 mid = glm::normalize(n0 + n1);
    const bool ccw = glm::dot(glm::cross(quad[1] - quad[0], quad[2] - quad[0]), mid) > 0;
    if (ccw)
      m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
      m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    Tri(m, Vector3(0, 0, z1), p0 + Vector3(0, 0, z1), p1 + Vector3(0, 0, z1), {0, 0, 1}, col);
  }
}

MeshPtr LeafMesh() {
  // Hinge edge at x = 0, the leaf reaching towards +X; the painted faces carry the whole
  // texture, the edges a sliver of it.
  const float w = D::kLeafWidth, h = D::kLeafHeight, t = D::kLeafThickness;
  MeshBuilder b("DoorLeaf");
  b.Box({w * 0.5f, h * 0.5f + 0.01f, 0}, {w, h, t}, 0.05f,
        MeshBuilder::kAllFaces & ~((1u << 4) | (1u << 5)));
  b.Quad({w * 0.5f, h * 0.5f + 0.01f, t * 0.5f}, {0, 0, 1}, {-1, 0, 0}, {w, h}, {1, 0}, {0, 1});
  b.Quad({w * 0.5f, h * 0.5f + 0.01f, -t * 0.5f}, {0, 0, -1}, {1, 0, 0}, {w, h});
  return b.Finish();
}

MeshPtr HandleMesh() {
  // Pivot at the spindle; a lever on each face pointing back towards the hinge, and roses.
  const float t = D::kLeafThickness;
  MeshBuilder b("DoorHandle");
  for (float side : {1.f, -1.f}) {
    const float z = side * (t * 0.5f + 0.012f);
    b.Box({0, 0, z}, {0.05f, 0.05f, 0.024f});
    b.Box({-0.055f, 0, side * (t * 0.5f + 0.045f)}, {0.13f, 0.022f, 0.022f});
    b.Box({0, 0, side * (t * 0.5f + 0.03f)}, {0.022f, 0.022f, 0.04f});
    b.Box({0, -0.16f, z}, {0.03f, 0.03f, 0.024f});  // keyhole rose
  }
  return b.Finish();
}

MeshPtr HingeMesh() {
  MeshBuilder b("DoorHinges");
  for (float y : {0.25f, 1.1f, 1.95f}) b.Box({0, y, 0}, {0.03f, 0.12f, 0.03f});
  return b.Finish();
}

MeshPtr PadlockMesh() {
  // A hasp across the leaf's free edge and a heavy padlock hanging from it, on the front.
  MeshBuilder b("Padlock");
  b.Box({0, 0, 0}, {0.2f, 0.045f, 0.012f});
  b.Box({0.06f, -0.075f, 0.03f}, {0.075f, 0.075f, 0.03f}, 1.f, MeshBuilder::kAllFaces,
        Color(0.75f, 0.62f, 0.3f));
  b.Box({0.06f, -0.025f, 0.03f}, {0.05f, 0.035f, 0.008f});
  return b.Finish();
}

MeshPtr FrameMesh() {
  // Jambs and head inside a one-metre opening, origin at the floor in its middle.
  const float o = D::kOpening, f = D::kFrame, h = D::kDoorHeight, d = 0.16f;
  return MeshBuilder("DoorFrame")
      .Box({-o * 0.5f + f * 0.5f, (h + f) * 0.5f, 0}, {f, h + f, d})
      .Box({o * 0.5f - f * 0.5f, (h + f) * 0.5f, 0}, {f, h + f, d})
      .Box({0, h + f * 0.5f, 0}, {o, f, d})
      .Finish();
}

MeshPtr SlabMesh() {
  const float w = D::kGateOpening - 2 * D::kGateJamb + 0.12f, h = D::kGateHeight + 0.1f;
  const float t = D::kSlabThickness;
  MeshBuilder b("GateSlab");
  b.Box({0, h * 0.5f, 0}, {w, h, t}, 0.4f, MeshBuilder::kAllFaces & ~((1u << 4) | (1u << 5)));
  b.Quad({0, h * 0.5f, t * 0.5f}, {0, 0, 1}, {-1, 0, 0}, {w, h});
  b.Quad({0, h * 0.5f, -t * 0.5f}, {0, 0, -1}, {1, 0, 0}, {w, h});
  // Ribs that stiffen it, on both faces.
  for (float side : {1.f, -1.f})
    for (float x : {-0.55f, 0.f, 0.55f})
      b.Box({x, h * 0.5f + 0.1f, side * (t * 0.5f + 0.02f)}, {0.08f, h - 0.45f, 0.04f}, 0.4f);
  return b.Finish();
}

MeshPtr JambMesh() {
  // One jamb with the slot the slab runs in opening towards +X, origin at its foot.
  const float j = D::kGateJamb, h = D::kGateHeight, d = 0.6f;
  return MeshBuilder("GateJamb")
      .Box({0, h * 0.5f, 0.2f}, {j, h, d - 0.4f}, 0.5f)
      .Box({0, h * 0.5f, -0.2f}, {j, h, d - 0.4f}, 0.5f)
      .Box({-j * 0.25f, h * 0.5f, 0}, {j * 0.5f, h, 0.2f}, 0.5f)
      // Warning stripes down the front.
      .Box({0, 1.f, 0.301f}, {j * 0.8f, 0.5f, 0.002f}, 1.f, MeshBuilder::kAllFaces,
           Color(0.9f, 0.7f, 0.15f))
      .Box({0, 1.f, -0.301f}, {j * 0.8f, 0.5f, 0.002f}, 1.f, MeshBuilder::kAllFaces,
           Color(0.9f, 0.7f, 0.15f))
      .Finish();
}

MeshPtr ButtonPlateMesh() {
  const float w = 0.26f, h = 0.34f, t = 0.04f;
  MeshBuilder b("ButtonPlate");
  b.Box({0, 0, t * 0.5f}, {w, h, t}, 1.f, MeshBuilder::kAllFaces & ~(1u << 4));
  b.Quad({0, 0, t}, {0, 0, 1}, {-1, 0, 0}, {w, h});
  // A collar round the cap.
  auto collar = std::make_shared<Mesh>(*b.Finish());
  Cylinder(*collar, 0.062f, t, t + 0.02f, 20, Color(0.2f, 0.2f, 0.2f));
  collar->RecalculateBounds();
  return collar;
}

MeshPtr ButtonCapMesh() {
  auto m = std::make_shared<Mesh>();
  m->name = "ButtonCap";
  Cylinder(*m, 0.035f, 0.04f, 0.075f, 16, Color::White());   // stem
  Cylinder(*m, 0.055f, 0.075f, 0.105f, 20, Color::White());  // mushroom head
  m->RecalculateBounds();
  return m;
}

}  // namespace

std::shared_ptr<const DoorAssets> DoorAssets::Build(int quality) {
  const int k = quality <= 0 ? 2 : 1;
  auto a = std::make_shared<DoorAssets>();
  a->leaf = Mat("DoorLeaf", LeafTexture(128 / k));
  a->metal = Mat("DoorMetal", nullptr, Color(0.5f, 0.49f, 0.46f));
  a->lockPlate = Mat("Padlock", nullptr, Color(0.6f, 0.58f, 0.55f));
  a->gateSteel = Mat("GateSlab", SlabTexture(256 / k));
  a->gateFrame = Mat("GateHousing", HousingTexture(64 / k));
  a->buttonPlate = Mat("ButtonPlate", PlateTexture(64 / k));
  a->buttonCap = Mat("ButtonCap", nullptr, Color(0.85f, 0.06f, 0.04f), Color(0.5f, 0.02f, 0.01f));

  a->leafMesh = LeafMesh();
  a->handleMesh = HandleMesh();
  a->hingeMesh = HingeMesh();
  a->padlockMesh = PadlockMesh();
  a->frameMesh = FrameMesh();
  a->gateSlab = SlabMesh();
  a->gateJamb = JambMesh();
  a->buttonPlateMesh = ButtonPlateMesh();
  a->buttonCapMesh = ButtonCapMesh();

  a->doorOpen = DoorOpenSound();
  a->doorClose = DoorCloseSound();
  a->doorLocked = DoorLockedSound();
  a->buttonPress = ButtonSound();
  for (int v = 0; v < 2; ++v) {
    a->gateClose.push_back(GateCloseSound(v));
    a->gateOpen.push_back(GateOpenSound(v));
  }

  a->door = DoorController();
  a->gate = GateController();
  a->button = ButtonController();
  return a;
}

const DoorAssets& DoorAssets::Get() {
  static const std::shared_ptr<const DoorAssets> assets = [] {
    const int quality = QualitySettings::GetQualityLevel();
    auto ahead = LevelContentPrep::Take<DoorAssets>(LevelContentPrep::Part::Doors, quality);
    return ahead ? ahead : Build(quality);
  }();
  return *assets;
}

}  // namespace ns::content
