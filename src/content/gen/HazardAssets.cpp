/*
 * Builds the meshes, animated static and materials for the level's hazards, and gathers them with
 * their sounds into one set that Get creates on first use and then shares. Tube and Ellipsoid
 * append to a mesh, counting their indices from the vertices already there, so one mesh can hold
 * many parts. Tri settles the winding of each triangle from an outward direction. Finish must come
 * after the last part, because the bounds are worked out from the finished vertices.
 */
#include "content/gen/HazardAssets.h"

#include <algorithm>
#include <cmath>

#include "content/gen/ProceduralMeshes.h"
#include "content/gen/ProceduralTextures.h"

namespace ns::content {
namespace {

constexpr float kTau = 6.28318530718f;

// Triangles facing `outward` whichever way the corners were listed.
void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c, const Vector3& outward) {
  const Vector3 pa = m.vertices[a].position, pb = m.vertices[b].position,
                pc = m.vertices[c].position;
  // The cross product gives the side the listed order faces; if that is against `outward`, two
  // corners are swapped. Only the direction of `outward` counts, not its length. Triangles with no
  // area, as at an ellipsoid's poles, give zero and keep their order.
  if (glm::dot(glm::cross(pb - pa, pc - pa), outward) >= 0)
    m.indices.insert(m.indices.end(), {a, b, c});
  else
    m.indices.insert(m.indices.end(), {a, c, b});
}

// Here `rings` counts rows of vertices, each holding segs + 1 because the seam vertex is stored
// twice. Outward is taken as away from `centre`, which suits only shapes that bulge around that
// point.
void Grid(Mesh& m, uint32_t base, int rings, int segs, const Vector3& centre) {
  for (int i = 0; i + 1 < rings; ++i)
    for (int j = 0; j < segs; ++j) {
      // With segs = 12, i = 1 and j = 2, a is base + 15, b is 16, c is 28 and d is 29.
      const uint32_t a = base + uint32_t(i * (segs + 1) + j), b = a + 1, c = a + uint32_t(segs + 1),
                     d = c + 1;
      const Vector3 mid = (m.vertices[a].position + m.vertices[d].position) * 0.5f;
      Tri(m, a, b, d, mid - centre);
      Tri(m, a, d, c, mid - centre);
    }
}

// A tapered tube from a to b, its cross-section squashed by `depth` along the second axis.
void Tube(Mesh& m, Vector3 a, Vector3 b, float ra, float rb, float depth = 1, int segs = 10,
          int rings = 4) {
  // The ends must differ, or there is no direction to normalise.
  const Vector3 w = glm::normalize(b - a);
  // A reference nearly parallel to the tube would make the cross product below almost zero, so
  // tubes running along z use x instead.
  const Vector3 ref = std::fabs(w.z) > 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1);
  // For an upright tube u lies along x and v along z, so `depth` flattens it from front to back.
  const Vector3 u = glm::normalize(glm::cross(w, ref)), v = glm::cross(w, u);
  const uint32_t base = uint32_t(m.vertices.size());
  for (int i = 0; i < rings; ++i) {
    // Needs at least two rings, or this divides by zero.
    const float t = float(i) / float(rings - 1);
    const Vector3 c = a + (b - a) * t;
    const float r = ra + (rb - ra) * t;
    // Runs to segs inclusive: the last vertex repeats the first position with a texture coordinate
    // of 1 instead of 0, so the texture does not run backwards across the seam.
    for (int j = 0; j <= segs; ++j) {
      const float ang = kTau * float(j) / float(segs);
      const Vector3 radial = u * std::cos(ang) + v * (std::sin(ang) * depth);
      Vertex vx;
      vx.position = c + radial * r;
      // The squashed axis is divided by `depth`, not multiplied, because the normals of a
      // flattened ellipse lean towards its flat sides. The taper is not reflected in them.
      vx.normal = glm::normalize(u * std::cos(ang) + v * (std::sin(ang) / depth));
      vx.uv = {float(j) / float(segs), t};
      m.vertices.push_back(vx);
    }
  }
  // Outward is away from the axis: compare with the axis point nearest each quad.
  for (int i = 0; i + 1 < rings; ++i)
    for (int j = 0; j < segs; ++j) {
      const uint32_t p = base + uint32_t(i * (segs + 1) + j), q = p + 1, s = p + uint32_t(segs + 1),
                     d = s + 1;
      const Vector3 mid = (m.vertices[p].position + m.vertices[d].position) * 0.5f;
      const Vector3 axisPt = a + w * glm::dot(mid - a, w);
      Tri(m, p, q, d, mid - axisPt);
      Tri(m, p, d, s, mid - axisPt);
    }
}

void Ellipsoid(Mesh& m, Vector3 c, Vector3 r, int segs = 12, int rings = 8) {
  const uint32_t base = uint32_t(m.vertices.size());
  for (int i = 0; i <= rings; ++i) {
    const float th = Mathf::PI * float(i) / float(rings);
    for (int j = 0; j <= segs; ++j) {
      const float ph = kTau * float(j) / float(segs);
      const Vector3 unit(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
      Vertex vx;
      vx.position = c + unit * r;
      // Dividing by the radii gives an ellipsoid's true normal; no radius may be zero.
      vx.normal = glm::normalize(unit / r);
      vx.uv = {float(j) / float(segs), float(i) / float(rings)};
      m.vertices.push_back(vx);
    }
  }
  // One more row than `rings`, since both poles have a row of their own.
  Grid(m, base, rings + 1, segs, c);
}

void Finish(Mesh& m) {
  m.RecalculateBounds();
  ++m.version;
}

uint32_t Hash(uint32_t x, uint32_t seed) { return NoiseHash(x, 0, seed); }

MaterialPtr NewMaterial(const char* name, const char* shader, Color c, bool transparent) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->shader = shader;
  m->color = c;
  m->transparent = transparent;
  return m;
}

}  // namespace

MeshPtr HazardAssets::ShadowMesh() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "ShadowFigure";
  Mesh& m = *mesh;
  // Mirrors the leg, arm and hand across x = 0. The feet are at y = 0 and the crown is at 1.79 +
  // 0.125 = 1.915.
  for (float s : {-1.f, 1.f}) {
    Tube(m, {s * 0.1f, 0.0f, 0.02f}, {s * 0.095f, 0.97f, 0}, 0.05f, 0.085f);
    // Arms hang too long, the hands reaching past the knees.
    Tube(m, {s * 0.22f, 1.47f, 0}, {s * 0.27f, 0.62f, 0.03f}, 0.05f, 0.032f);
    // Tubes have no caps, so the hand's top at 0.625 reaches just over the arm's end at 0.62 and
    // covers the opening.
    Ellipsoid(m, {s * 0.275f, 0.54f, 0.035f}, {0.028f, 0.085f, 0.03f}, 8, 6);
  }
  Ellipsoid(m, {0, 0.98f, 0}, {0.17f, 0.12f, 0.11f});
  // The 0.6 makes the chest flatter than it is wide: 0.2 to each side at the top but only 0.12
  // front to back.
  Tube(m, {0, 0.98f, 0}, {0, 1.46f, 0.01f}, 0.15f, 0.2f, 0.6f, 12);
  Ellipsoid(m, {0, 1.47f, 0.01f}, {0.24f, 0.075f, 0.11f});
  Tube(m, {0, 1.5f, 0.01f}, {0, 1.68f, 0.04f}, 0.05f, 0.045f, 1, 8, 2);
  // The head hangs a little forward.
  Ellipsoid(m, {0, 1.79f, 0.05f}, {0.095f, 0.125f, 0.11f});
  Finish(m);
  return mesh;
}

// Runs along z, centred on the origin.
MeshPtr HazardAssets::Cylinder(const char* name, float radius, float length, int segments) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  Mesh& m = *mesh;
  Tube(m, {0, 0, -length * 0.5f}, {0, 0, length * 0.5f}, radius, radius, 1, segments, 2);
  // Caps, for the short pieces whose ends show.
  for (float s : {-1.f, 1.f}) {
    // The caps get vertices of their own because their flat normals differ from those of the side
    // at the same edge.
    const uint32_t centre = uint32_t(m.vertices.size());
    Vertex c;
    c.position = {0, 0, s * length * 0.5f};
    c.normal = {0, 0, s};
    m.vertices.push_back(c);
    for (int j = 0; j <= segments; ++j) {
      const float a = kTau * float(j) / float(segments);
      Vertex v;
      v.position = {radius * std::cos(a), radius * std::sin(a), s * length * 0.5f};
      v.normal = {0, 0, s};
      m.vertices.push_back(v);
    }
    // A fan around the centre. The last triangle ends on the repeated seam vertex, so the index
    // needs no wrapping.
    for (int j = 0; j < segments; ++j)
      Tri(m, centre, centre + 1 + uint32_t(j), centre + 2 + uint32_t(j), {0, 0, s});
  }
  Finish(m);
  return mesh;
}

TexturePtr HazardAssets::PortalTexture(int size, uint32_t seed) {
  auto tex = std::make_shared<Texture>();
  tex->name = "PortalStatic_" + std::to_string(seed);
  tex->width = tex->height = size;
  tex->repeat = false;
  tex->rgba.resize(size_t(size) * size_t(size) * 4);
  tex->freeAfterUpload = true;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / float(size) * 2.f - 1.f;
      const float v = (float(y) + 0.5f) / float(size) * 2.f - 1.f;
      const float d = std::sqrt(u * u + v * v);
      // Snow in a ring that thins out towards its rim, with a calmer eye.
      const float n = float(Hash(uint32_t(y * size + x), seed) & 0xff) / 255.f;
      // One value for each row. About 7% of rows exceed 0.93 and get 1.4 times the alpha, giving
      // the streaks of a bad signal.
      const float line = float(Hash(uint32_t(y), seed + 7) & 0xff) / 255.f;
      // Full up to d = 0.65 and zero from d = 1, so the square's corners are clear and its outline
      // never shows.
      const float rim = std::clamp((1.f - d) / 0.35f, 0.f, 1.f);
      const float eye = 0.55f + 0.45f * std::clamp(d / 0.5f, 0.f, 1.f);
      // Even the darkest grain keeps 35% of the alpha. A streak can push the product past 1, so it
      // is clamped when stored.
      const float a = rim * eye * (0.35f + 0.65f * n) * (line > 0.93f ? 1.4f : 1.f);
      const float lum = 0.55f + 0.45f * n;
      uint8_t* p = &tex->rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      p[0] = uint8_t(std::clamp(lum * 0.82f, 0.f, 1.f) * 255.f);
      p[1] = uint8_t(std::clamp(lum * 0.92f, 0.f, 1.f) * 255.f);
      p[2] = uint8_t(std::clamp(lum, 0.f, 1.f) * 255.f);
      p[3] = uint8_t(std::clamp(a, 0.f, 1.f) * 255.f);
    }
  return tex;
}

// The static is initialised once, even with several threads calling, and later calls return the
// same set. Its meshes, materials and clips are therefore shared by all users.
const HazardAssets& HazardAssets::Get() {
  static const HazardAssets a = [] {
    HazardAssets h;
    h.shadowBody = ShadowMesh();
    // Unlit and all but black: it reads as a hole in the lamp light, never as a lit body.
    h.shadow = NewMaterial("ShadowFigure", "Unlit", Color(0.012f, 0.01f, 0.014f, 1), false);
    h.shadowWisp = NewMaterial("ShadowWisp", "Unlit", Color(0.02f, 0.015f, 0.02f, 1), true);

    // Length 1, so a scale along z is also the length of the piece.
    h.pipeSegment = Cylinder("PipeSegment", kPipeRadius, 1, 12);
    h.flange = Cylinder("PipeFlange", kPipeRadius * 1.45f, 0.06f, 12);
    h.burstStub = Cylinder("PipeBurstStub", kPipeRadius * 0.6f, 0.2f, 10);
    h.bracket = ProceduralMeshes::Box({0.05f, 0.24f, 0.04f});
    h.pipe = NewMaterial("Pipe", "Standard", Color(0.36f, 0.37f, 0.35f, 1), false);
    h.pipeRust = NewMaterial("PipeRust", "Standard", Color(0.33f, 0.2f, 0.12f, 1), false);

    // Lit, so that the smoke shows in the lamps' light and sinks into the dark between them.
    h.smoke = NewMaterial("PipeSmoke", "Standard", Color(1, 1, 1, 1), true);
    h.haze = NewMaterial("GasHaze", "Standard", Color(1, 1, 1, 1), true);
    // A trace of glow keeps the haze from going fully black where no lamp reaches.
    h.haze->emission = Color(0.03f, 0.03f, 0.03f, 1);
    h.nullSpeck = NewMaterial("NullSpeck", "Unlit", Color(1, 1, 1, 1), true);
    h.nullMurk = NewMaterial("NullMurk", "Unlit", Color(1, 1, 1, 1), true);
    h.portalMote = NewMaterial("PortalMote", "Unlit", Color(1, 1, 1, 1), true);

    h.portalQuad = MeshBuilder("PortalQuad").Quad({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1}).Finish();
    // Seeds 900 to 903 give four different frames of static. They must exist before the portal
    // material takes the first one below.
    for (uint32_t s = 0; s < 4; ++s) h.portalFrames.push_back(PortalTexture(64, 900 + s));
    h.portal = NewMaterial("PortalStatic", "Unlit", Color(0.85f, 0.95f, 1, 0.9f), true);
    h.portal->mainTexture = h.portalFrames[0];

    h.hiss = HissSound();
    h.burst = BurstSound();
    h.cough = CoughSound();
    h.nullZone = NullZoneSound();
    h.portalHum = PortalHumSound();
    return h;
  }();
  return a;
}

}  // namespace ns::content
