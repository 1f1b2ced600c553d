/*
 * Builds the level's simple meshes from rectangles and axis-aligned boxes, as chains of calls on a
 * MeshBuilder that end in Finish. Box turns each requested face into a Quad call, so Quad alone
 * writes vertices and indices, into the one mesh the builder holds. Finish measures the bounds
 * from what has been gathered by then, so it has to come last. Nothing is cached here: a repeated
 * call makes a new mesh.
 */
#include "content/gen/ProceduralMeshes.h"

#include <limits>

namespace ns::content {

MeshBuilder::MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>()) {
  mesh_->name = std::move(name);
}

// The two directions must be perpendicular unit vectors: up is their cross product, so otherwise
// the height comes out wrong. The normal is stored as given.
MeshBuilder& MeshBuilder::Quad(const Vector3& center, const Vector3& normal, const Vector3& right,
                               Vector2 size, Vector2 uvMin, Vector2 uvMax, Color color) {
  const Vector3 up = glm::cross(right, normal);  // left-handed: viewer's up
  const Vector3 r = right * (size.x * 0.5f), u = up * (size.y * 0.5f);
  // Taken before the corners go in, so the indices reach this quad's own four vertices. Quads
  // share none, which lets neighbouring faces keep different normals and UVs.
  const uint32_t base = uint32_t(mesh_->vertices.size());
  const Vector3 corners[4] = {center - r - u, center + r - u, center + r + u, center - r + u};
  // v grows upwards: the renderer puts a texture's top row at v = 1.
  const Vector2 uvs[4] = {
      {uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
  for (int i = 0; i < 4; ++i) mesh_->vertices.push_back({corners[i], normal, uvs[i], color});
  // Seen from the normal side the corners run clockwise: front faces for the renderer.
  for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) mesh_->indices.push_back(base + i);
  return *this;
}

MeshBuilder& MeshBuilder::Box(const Vector3& c, const Vector3& s, float uvScale, unsigned faces,
                              Color color) {
  const Vector3 h = s * 0.5f;
  struct Face {
    Vector3 n, r;
    float w, hgt, off;
  };
  // Row order is the bit order of the mask: row 4 is +Z, the face both door leaves drop with 1u <<
  // 4.
  const Face fs[6] = {
      {{1, 0, 0}, {0, 0, 1}, s.z, s.y, h.x},  {{-1, 0, 0}, {0, 0, -1}, s.z, s.y, h.x},
      {{0, 1, 0}, {1, 0, 0}, s.x, s.z, h.y},  {{0, -1, 0}, {1, 0, 0}, s.x, s.z, h.y},
      {{0, 0, 1}, {-1, 0, 0}, s.x, s.y, h.z}, {{0, 0, -1}, {1, 0, 0}, s.x, s.y, h.z},
  };
  for (int i = 0; i < 6; ++i) {
    if (!(faces & (1u << i))) continue;
    const Face& f = fs[i];
    // UVs in metres from the face's lower-left world corner, so neighbouring boxes line up.
    const Vector3 centre = c + f.n * f.off;
    const Vector3 up = glm::cross(f.r, f.n);
    const Vector3 corner = centre - f.r * (f.w * 0.5f) - up * (f.hgt * 0.5f);
    // For the lever plate's front, 0.3 x 0.5 at uvScale 2, the corner is x = 0.15, y = -0.25; with
    // r along -X, u runs from -0.3 to 0.3 and v from -0.5 to 0.5.
    const float u0 = glm::dot(corner, f.r) * uvScale, v0 = glm::dot(corner, up) * uvScale;
    Quad(centre, f.n, f.r, {f.w, f.hgt}, {u0, v0}, {u0 + f.w * uvScale, v0 + f.hgt * uvScale},
         color);
  }
  return *this;
}

// Returns the builder's own mesh, not a copy: geometry added afterwards would still land in it
// without updating the bounds.
MeshPtr MeshBuilder::Finish() {
  Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Vertex& v : mesh_->vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // Without vertices the limits keep their inverted starting values, which would give negative
  // extents.
  if (mesh_->vertices.empty()) lo = hi = Vector3(0);
  mesh_->bounds.center = (lo + hi) * 0.5f;
  mesh_->bounds.extents = (hi - lo) * 0.5f;
  return mesh_;
}

MeshPtr ProceduralMeshes::Box(const Vector3& size, float uvScale) {
  return MeshBuilder("Box").Box(Vector3(0), size, uvScale).Finish();
}

MeshPtr ProceduralMeshes::LeverPlate() {
  return MeshBuilder("LeverPlate")
      .Box({0, 0, 0.02f}, {0.3f, 0.5f, 0.04f}, 2.f)
      .Box({0, 0, 0.06f}, {0.08f, 0.08f, 0.06f}, 4.f)
      .Finish();
}

MeshPtr ProceduralMeshes::LeverHandle() {
  return MeshBuilder("LeverHandle")
      .Box({0, 0.16f, 0}, {0.04f, 0.32f, 0.04f}, 4.f)
      .Box({0, 0.34f, 0}, {0.14f, 0.05f, 0.05f}, 4.f, MeshBuilder::kAllFaces,
           Color(0.15f, 0.15f, 0.15f))
      .Finish();
}

MeshPtr ProceduralMeshes::ExitDoor() {
  MeshBuilder b("ExitDoor");
  b.Box({0, 1.15f, 0}, {1.2f, 2.3f, 0.06f}, 1.f, MeshBuilder::kAllFaces & ~(1u << 4));
  // The front face carries the whole texture once: door leaf below, lit sign above.
  b.Quad({0, 1.15f, 0.031f}, {0, 0, 1}, {-1, 0, 0}, {1.2f, 2.3f});
  return b.Finish();
}

// The arguments measure the clear opening; the 0.12 frame lies outside it. For w = 1, h = 2 the
// posts span 0.5 to 0.62 on either side and the lintel is 1.24 wide.
MeshPtr ProceduralMeshes::DoorFrame(float w, float h) {
  return MeshBuilder("DoorFrame")
      .Box({-w * 0.5f - 0.06f, h * 0.5f, 0}, {0.12f, h, 0.2f})
      .Box({w * 0.5f + 0.06f, h * 0.5f, 0}, {0.12f, h, 0.2f})
      .Box({0, h + 0.06f, 0}, {w + 0.24f, 0.12f, 0.2f})
      .Finish();
}

MeshPtr ProceduralMeshes::CabinetBody() {
  const float w = 0.8f, h = 2.f, d = 0.6f, t = 0.03f;
  return MeshBuilder("CabinetBody")
      .Box({0, h * 0.5f, -d * 0.5f + t * 0.5f}, {w, h, t}, 1.f)
      .Box({-w * 0.5f + t * 0.5f, h * 0.5f, 0}, {t, h, d}, 1.f)
      .Box({w * 0.5f - t * 0.5f, h * 0.5f, 0}, {t, h, d}, 1.f)
      .Box({0, h - t * 0.5f, 0}, {w, t, d}, 1.f)
      .Box({0, t * 0.5f + 0.05f, 0}, {w, t, d}, 1.f)
      .Finish();
}

MeshPtr ProceduralMeshes::CabinetDoor() {
  // Hinge at x = 0: the leaf extends towards +X.
  MeshBuilder b("CabinetDoor");
  b.Box({0.39f, 1.f, 0}, {0.78f, 1.98f, 0.025f}, 1.f, MeshBuilder::kAllFaces & ~(1u << 4));
  // The leaf's omitted front would lie at 0.0125; this quad replaces it a hair further out, with
  // the texture stretched once over the leaf.
  b.Quad({0.39f, 1.f, 0.0126f}, {0, 0, 1}, {-1, 0, 0}, {0.78f, 1.98f});
  b.Box({0.7f, 1.05f, 0.03f}, {0.03f, 0.15f, 0.03f}, 4.f, MeshBuilder::kAllFaces,
        Color(0.2f, 0.2f, 0.2f));
  return b.Finish();
}

MeshPtr ProceduralMeshes::SmilerBody() {
  const Color dark(0.03f, 0.03f, 0.035f);
  return MeshBuilder("SmilerBody")
      .Box({0, 1.55f, 0}, {0.5f, 0.9f, 0.28f}, 1.f, MeshBuilder::kAllFaces, dark)
      .Box({0, 1.12f, 0}, {0.36f, 0.25f, 0.22f}, 1.f, MeshBuilder::kAllFaces, dark)
      .Box({0, 2.05f, 0}, {0.12f, 0.15f, 0.12f}, 1.f, MeshBuilder::kAllFaces, dark)
      .Box({0, 2.35f, 0}, {0.52f, 0.5f, 0.4f}, 1.f, MeshBuilder::kAllFaces, dark)
      .Finish();
}

MeshPtr ProceduralMeshes::SmilerLimb(float length, float thickness) {
  // Pivot at the top (shoulder or hip), hanging down.
  return MeshBuilder("SmilerLimb")
      .Box({0, -length * 0.5f, 0}, {thickness, length, thickness}, 1.f, MeshBuilder::kAllFaces,
           Color(0.03f, 0.03f, 0.035f))
      .Finish();
}

// Shares the head's centre height, 2.35, and floats 5 mm before its front at z = 0.2; moving the
// head means moving this too.
MeshPtr ProceduralMeshes::SmilerFace() {
  MeshBuilder b("SmilerFace");
  b.Quad({0, 2.35f, 0.205f}, {0, 0, 1}, {-1, 0, 0}, {0.62f, 0.62f});
  return b.Finish();
}

MeshPtr ProceduralMeshes::LightPanel() {
  MeshBuilder b("LightPanel");
  b.Quad({0, 0, 0}, {0, -1, 0}, {1, 0, 0}, {1.2f, 0.6f});
  return b.Finish();
}

MeshPtr ProceduralMeshes::Marker() {
  return MeshBuilder("Marker").Box({0, 0, 0}, {0.15f, 0.15f, 0.15f}, 1.f).Finish();
}

}  // namespace ns::content
