#include "content/gen/StatueModel.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/gen/ProceduralTextures.h"

namespace ns::content {
namespace {

enum Bone { kHips, kTorso, kHead, kArmL, kForeL, kArmR, kForeR, kLegL, kShinL, kLegR, kShinR };
constexpr int kBones = 11;
// The face's meshes follow the bones' in meshes_, both on the head.
constexpr int kEyes = kBones, kMouth = kBones + 1, kMeshes = kBones + 2;

struct BoneDef {
  const char* name;
  int parent;
  Vector3 rest;  // local position
};
const BoneDef kSkeleton[kBones] = {
    {"Hips", -1, {0, 1.06f, 0}},          {"Torso", kHips, {0, 0.04f, 0}},
    {"Head", kTorso, {0, 0.8f, 0.04f}},   {"ArmL", kTorso, {-0.29f, 0.63f, 0}},
    {"ForeL", kArmL, {0, -0.4f, 0}},      {"ArmR", kTorso, {0.29f, 0.63f, 0}},
    {"ForeR", kArmR, {0, -0.4f, 0}},      {"LegL", kHips, {-0.12f, -0.02f, 0}},
    {"ShinL", kLegL, {0, -0.52f, 0.01f}}, {"LegR", kHips, {0.12f, -0.02f, 0}},
    {"ShinR", kLegR, {0, -0.52f, 0.01f}},
};

// Euler degrees per bone (x tips the bone's +Z down, so a hanging arm swings forward with a
// negative x; y turns right; z rolls). Hips first; their height is worked out so that the
// lowest foot stands on the floor.
using PoseDef = std::array<Vector3, kBones>;
//                     hips         torso         head           armL            foreL
//                     armR           foreR          legL          shinL        legR shinR
const PoseDef kPoseDefs[StatueModel::kPoses] = {
    // Upright, arms hanging long, the head cocked as if listening.
    PoseDef{Vector3{0, 0, 0},
            {5, 0, 0},
            {12, 0, 28},
            {0, 0, -5},
            {-8, 0, 0},
            {0, 0, 5},
            {-12, 0, 0},
            {0, 0, -2},
            {0, 0, 0},
            {0, 0, 2},
            {0, 0, 0}},
    // Reaching out with both hands.
    PoseDef{Vector3{0, 0, 0},
            {15, 0, 0},
            {-12, 0, 0},
            {-80, 0, -4},
            {-12, 0, 0},
            {-86, 0, 4},
            {-6, 0, 0},
            {-16, 0, 0},
            {18, 0, 0},
            {10, 0, 0},
            {6, 0, 0}},
    // Right hand clawing overhead, the left one reaching.
    PoseDef{Vector3{0, -10, 0},
            {8, -15, 0},
            {0, 22, -18},
            {-72, -10, 0},
            {-30, 0, 0},
            {-160, 0, 12},
            {-40, 0, 0},
            {-20, 0, 0},
            {26, 0, 0},
            {12, 0, 0},
            {6, 0, 0}},
    // Bent double, arms dangling, the face turned up at whoever looks.
    PoseDef{Vector3{0, 0, 0},
            {48, 0, 0},
            {-58, 0, 0},
            {-40, 0, 0},
            {0, 0, 0},
            {-34, 0, 0},
            {-6, 0, 0},
            {-28, 0, 0},
            {42, 0, 0},
            {-12, 0, 0},
            {32, 0, 0}},
    // Hands at its face, as if hiding it.
    PoseDef{Vector3{0, 0, 0},
            {10, 0, 0},
            {22, 0, 0},
            {-62, 0, 28},
            {-118, 0, 0},
            {-62, 0, -28},
            {-118, 0, 0},
            {0, 0, 0},
            {0, 0, 0},
            {0, 0, 0},
            {0, 0, 0}},
    // Lunging stride, the right arm thrust out.
    PoseDef{Vector3{0, 10, 0},
            {26, 10, 0},
            {-22, -10, 0},
            {40, 0, -10},
            {-20, 0, 0},
            {-96, -10, 0},
            {-10, 0, 0},
            {-36, 0, 0},
            {22, 0, 0},
            {26, 0, 0},
            {22, 0, 0}},
    // The neck broken sideways, arms spread wide.
    PoseDef{Vector3{0, 0, 0},
            {0, 0, 5},
            {12, 0, 72},
            {-20, 0, -72},
            {-22, 0, 0},
            {-20, 0, 72},
            {-22, 0, 0},
            {0, 0, -5},
            {0, 0, 0},
            {0, 0, 5},
            {0, 0, 0}},
    // Crouched low, hands forward near the floor.
    PoseDef{Vector3{0, 0, 0},
            {36, 0, 0},
            {-36, 0, 0},
            {-62, 0, 0},
            {0, 0, 0},
            {-56, 0, 0},
            {-10, 0, 0},
            {-62, 0, 0},
            {84, 0, 0},
            {-56, 0, 0},
            {78, 0, 0}},
    // Pointing at the one who looks.
    PoseDef{Vector3{0, -15, 0},
            {0, -20, 0},
            {-6, 22, -12},
            {5, 0, -8},
            {-6, 0, 0},
            {-90, 22, 0},
            {0, 0, 0},
            {-6, 0, 0},
            {6, 0, 0},
            {5, 0, 0},
            {0, 0, 0}},
    // Both arms up, the head thrown back.
    PoseDef{Vector3{0, 0, 0},
            {-10, 0, 0},
            {-46, 0, 0},
            {-166, 0, -16},
            {-10, 0, 0},
            {-166, 0, 16},
            {-10, 0, 0},
            {0, 0, -8},
            {0, 0, 0},
            {0, 0, 8},
            {0, 0, 0}},
    // Twisted at the waist, one arm across the chest, looking back over its shoulder.
    PoseDef{Vector3{0, 0, 0},
            {5, 36, 0},
            {0, -52, 0},
            {-70, 60, 0},
            {-62, 0, 0},
            {20, 0, 10},
            {-30, 0, 0},
            {-10, 0, 0},
            {12, 0, 0},
            {5, 0, 0},
            {0, 0, 0}},
    // Leaning over to one side, the head the other way.
    PoseDef{Vector3{0, 0, 0},
            {0, 0, -20},
            {0, 0, 36},
            {0, 0, -30},
            {-16, 0, 0},
            {-42, 0, 26},
            {-50, 0, 0},
            {0, 0, -10},
            {0, 0, 0},
            {0, 0, 8},
            {0, 0, 0}},
    // Mid-stride, arms swinging.
    PoseDef{Vector3{0, 0, 0},
            {10, 0, 0},
            {0, 0, 0},
            {-36, 0, -5},
            {-20, 0, 0},
            {30, 0, 5},
            {-10, 0, 0},
            {-30, 0, 0},
            {20, 0, 0},
            {25, 0, 0},
            {30, 0, 0}},
    // The end: lunging at the face with both hands high.
    PoseDef{Vector3{0, 0, 0},
            {30, 0, 0},
            {-32, 0, 0},
            {-122, 22, -10},
            {-30, 0, 0},
            {-122, -22, 10},
            {-30, 0, 0},
            {-30, 0, 0},
            {20, 0, 0},
            {20, 0, 0},
            {15, 0, 0}},
};

std::string BonePath(int b) {
  std::string p = kSkeleton[b].name;
  for (int q = kSkeleton[b].parent; q >= 0; q = kSkeleton[q].parent)
    p = std::string(kSkeleton[q].name) + "/" + p;
  return p;
}

// Model-space matrices of the bones in a pose, the hips at the given height.
std::array<Matrix4, kBones> Skeleton(const PoseDef& pose, float hipsHeight) {
  std::array<Matrix4, kBones> m{};
  for (int b = 0; b < kBones; ++b) {
    Vector3 pos = kSkeleton[b].rest;
    if (b == kHips) pos.y = hipsHeight;
    const Matrix4 local =
        glm::translate(Matrix4(1), pos) * glm::mat4_cast(Quat::Euler(pose[size_t(b)]));
    m[size_t(b)] = kSkeleton[b].parent < 0 ? local : m[size_t(kSkeleton[b].parent)] * local;
  }
  return m;
}

// Rounded parts added into one mesh. Texture coordinates wrap around each part (u) and run
// along it (v), in metres, so the stone grain keeps one size on every part.
class Sculpt {
 public:
  explicit Sculpt(std::string name) : mesh_(std::make_shared<Mesh>()) {
    mesh_->name = std::move(name);
  }

  // An ellipsoid with radii r around c, turned by q.
  Sculpt& Blob(Vector3 c, Vector3 r, Quaternion q = Quat::Identity(), int rings = 9,
               int segs = 14) {
    const uint32_t base = uint32_t(mesh_->vertices.size());
    for (int i = 0; i <= rings; ++i) {
      const float th = Mathf::PI * float(i) / float(rings);
      for (int j = 0; j <= segs; ++j) {
        const float ph = 2 * Mathf::PI * float(j) / float(segs);
        const Vector3 unit(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
        Vertex v;
        v.position = c + q * (unit * r);
        v.normal = Vec3::Normalized(q * (unit / r));
        v.uv = {float(j) / float(segs) * (r.x + r.z) * 3.f, float(i) / float(rings) * r.y * 2.f};
        mesh_->vertices.push_back(v);
      }
    }
    Grid(base, rings, segs);
    return *this;
  }

  // A round limb tapering from a (radius ra) to b (radius rb), closed by half blobs.
  Sculpt& Limb(Vector3 a, Vector3 b, float ra, float rb, int segs = 12) {
    const Vector3 axis = Vec3::Normalized(b - a);
    const Vector3 side =
        std::fabs(axis.y) < 0.95f ? Vec3::Normalized(glm::cross(axis, Vec3::up)) : Vector3(1, 0, 0);
    const Vector3 front = glm::cross(side, axis);
    const float len = Vec3::Magnitude(b - a);
    const int rows = std::max(2, int(len / 0.08f));
    const uint32_t base = uint32_t(mesh_->vertices.size());
    for (int i = 0; i <= rows; ++i) {
      const float t = float(i) / float(rows);
      // A slight swell in the middle, like a wasted muscle over the bone.
      const float r = (ra + (rb - ra) * t) * (1.f + 0.12f * std::sin(Mathf::PI * t));
      for (int j = 0; j <= segs; ++j) {
        const float ph = 2 * Mathf::PI * float(j) / float(segs);
        const Vector3 n = side * std::cos(ph) + front * std::sin(ph);
        Vertex v;
        v.position = a + (b - a) * t + n * r;
        v.normal = Vec3::Normalized(n + axis * ((ra - rb) / std::max(len, 1e-3f)));
        v.uv = {float(j) / float(segs) * (ra + rb) * 3.f, t * len};
        mesh_->vertices.push_back(v);
      }
    }
    Grid(base, rows, segs);
    Blob(a, Vector3(ra), Quat::Identity(), 6, segs);
    Blob(b, Vector3(rb), Quat::Identity(), 6, segs);
    return *this;
  }

  MeshPtr Finish() {
    mesh_->RecalculateBounds();
    return mesh_;
  }

 private:
  // Triangles of a (rows + 1) x (segs + 1) vertex grid, wound as the renderer's front faces
  // (clockwise seen from outside): checked against the normals rather than assumed.
  void Grid(uint32_t base, int rows, int segs) {
    auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
      const Vertex &va = mesh_->vertices[a], &vb = mesh_->vertices[b], &vc = mesh_->vertices[c];
      const Vector3 n = glm::cross(vb.position - va.position, vc.position - va.position);
      if (glm::dot(n, n) < 1e-14f) return;  // a pole's sliver
      if (glm::dot(n, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
      mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
    };
    const uint32_t w = uint32_t(segs + 1);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < segs; ++j) {
        const uint32_t p = base + uint32_t(i) * w + uint32_t(j);
        tri(p, p + w, p + 1);
        tri(p + 1, p + w, p + w + 1);
      }
  }

  MeshPtr mesh_;
};

MeshPtr BoneMesh(int b) {
  const Quaternion id = Quat::Identity();
  switch (b) {
    case kHips:
      return Sculpt("StatueHips")
          .Blob({0, 0, 0}, {0.19f, 0.13f, 0.12f})
          .Blob({-0.12f, -0.03f, 0}, Vector3(0.085f))
          .Blob({0.12f, -0.03f, 0}, Vector3(0.085f))
          .Finish();
    case kTorso: {
      Sculpt s("StatueTorso");
      s.Limb({0, 0, 0}, {0, 0.38f, 0.02f}, 0.11f, 0.14f)
          // A narrow ribcage under drawn skin, the breastbone standing out.
          .Blob({0, 0.5f, 0.03f}, {0.24f, 0.21f, 0.13f})
          .Blob({0, 0.49f, 0.14f}, {0.025f, 0.15f, 0.025f})
          // A hunch over the shoulder blades.
          .Blob({0, 0.6f, -0.07f}, {0.22f, 0.13f, 0.11f})
          .Blob({-0.26f, 0.62f, 0}, Vector3(0.085f))
          .Blob({0.26f, 0.62f, 0}, Vector3(0.085f))
          .Limb({0, 0.66f, 0.0f}, {0, 0.82f, 0.04f}, 0.055f, 0.045f);
      // Vertebrae standing out of a starved back.
      for (int i = 0; i < 7; ++i)
        s.Blob({0, 0.1f + 0.075f * float(i), -0.13f - 0.03f * std::sin(float(i) * 0.45f)},
               {0.032f, 0.026f, 0.032f}, id, 5, 8);
      return s.Finish();
    }
    case kHead:
      // A long narrow skull, the brow jutting over the sockets, the jaw hanging open.
      return Sculpt("StatueHead")
          .Blob({0, 0.21f, -0.03f}, {0.1f, 0.2f, 0.14f}, Quat::Euler(-24, 0, 0))
          .Blob({0, 0.215f, 0.09f}, {0.085f, 0.022f, 0.04f}, Quat::Euler(-10, 0, 0))
          .Blob({-0.06f, 0.13f, 0.08f}, {0.028f, 0.05f, 0.032f})
          .Blob({0.06f, 0.13f, 0.08f}, {0.028f, 0.05f, 0.032f})
          .Blob({0, -0.005f, 0.055f}, {0.062f, 0.045f, 0.08f}, Quat::Euler(30, 0, 0))
          .Finish();
    case kArmL:
    case kArmR:
      return Sculpt("StatueUpperArm").Limb({0, 0, 0}, {0, -0.4f, 0}, 0.058f, 0.046f).Finish();
    case kForeL:
    case kForeR: {
      Sculpt s("StatueForearm");
      s.Limb({0, 0, 0}, {0, -0.37f, 0}, 0.045f, 0.03f)
          .Blob({0, -0.43f, 0.005f}, {0.022f, 0.07f, 0.05f});
      // Long fingers ending in points, spread as if to grab.
      for (int i = 0; i < 4; ++i) {
        const float z = -0.033f + 0.022f * float(i);
        s.Limb({0, -0.48f, z},
               {0.012f, -0.74f + 0.025f * std::fabs(float(i) - 1.5f), z * 1.7f + 0.03f}, 0.014f,
               0.004f, 6);
      }
      s.Limb({0, -0.41f, 0.05f}, {0.012f, -0.52f, 0.09f}, 0.013f, 0.005f, 6);
      return s.Finish();
    }
    case kLegL:
    case kLegR:
      return Sculpt("StatueThigh").Limb({0, 0, 0}, {0, -0.52f, 0.01f}, 0.082f, 0.058f).Finish();
    case kShinL:
    case kShinR:
      return Sculpt("StatueShin")
          .Limb({0, 0, 0}, {0, -0.47f, 0}, 0.056f, 0.036f)
          .Blob({0, -0.5f, 0.05f}, {0.05f, 0.03f, 0.12f})
          .Finish();
  }
  return nullptr;
}

// Deep sockets with an ember at the back of each.
MeshPtr EyesMesh() {
  return Sculpt("StatueEyes")
      .Blob({-0.044f, 0.19f, 0.112f}, {0.03f, 0.02f, 0.018f}, Quat::Euler(0, 0, -14))
      .Blob({0.044f, 0.19f, 0.112f}, {0.03f, 0.02f, 0.018f}, Quat::Euler(0, 0, 14))
      .Finish();
}

// The black of the gaping mouth, between the cheeks and the dropped jaw.
MeshPtr MouthMesh() {
  return Sculpt("StatueMouth").Blob({0, 0.06f, 0.1f}, {0.045f, 0.05f, 0.03f}).Finish();
}

// Weathered grey plaster: blotches, fine grain, hairline cracks and dark streaks running down
// from wherever water (or something else) has been.
TexturePtr StoneTexture(int size) {
  auto tex = std::make_shared<Texture>();
  tex->name = "StatueStone";
  tex->width = tex->height = size;
  tex->rgba.resize(size_t(size) * size_t(size) * 4);
  tex->freeAfterUpload = true;
  const auto N = ProceduralTextures::TileNoise;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
      float k = 0.86f + 0.2f * (N(u * 4, v * 4, 4, 811) - 0.5f) +
                0.1f * (N(u * 32, v * 32, 32, 812) - 0.5f);
      const float crack = std::fabs(N(u * 6, v * 6, 6, 813) - 0.5f);
      if (crack < 0.012f) k *= 0.55f + 30.f * crack;
      const float streak = std::clamp((N(u * 24, v * 1.5f, 24, 814) - 0.62f) * 4.f, 0.f, 1.f);
      Color c(0.55f * k, 0.53f * k, 0.5f * k);
      c = Color(c.r * (1 - 0.45f * streak), c.g * (1 - 0.6f * streak), c.b * (1 - 0.62f * streak));
      uint8_t* p = &tex->rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      p[0] = uint8_t(std::clamp(c.r, 0.f, 1.f) * 255.f);
      p[1] = uint8_t(std::clamp(c.g, 0.f, 1.f) * 255.f);
      p[2] = uint8_t(std::clamp(c.b, 0.f, 1.f) * 255.f);
      p[3] = 255;
    }
  return tex;
}

float LowestFoot(const std::array<Matrix4, kBones>& m, const std::vector<MeshPtr>& meshes) {
  float lo = 1e9f;
  for (int b : {kShinL, kShinR})
    for (const Vertex& v : meshes[size_t(b)]->vertices)
      lo = std::min(lo, (m[size_t(b)] * Vector4(v.position, 1)).y);
  return lo;
}

float HipsHeight(int pose, const std::vector<MeshPtr>& meshes) {
  const float rest = kSkeleton[kHips].rest.y;
  return rest - LowestFoot(Skeleton(kPoseDefs[pose], rest), meshes);
}

}  // namespace

StatueModel::PoseValues StatueModel::Pose(int id) {
  PoseValues out;
  if (id < 0 || id >= kPoses) return out;
  for (int b = 0; b < kBones; ++b) out.euler.emplace_back(BonePath(b), kPoseDefs[id][size_t(b)]);
  std::vector<MeshPtr> meshes;
  for (int b = 0; b < kBones; ++b) meshes.push_back(BoneMesh(b));
  out.hipsHeight = HipsHeight(id, meshes);
  return out;
}

std::shared_ptr<const StatueModel> StatueModel::Make(int quality) {
  auto a = std::make_shared<StatueModel>();
  a->stone = std::make_shared<Material>();
  a->stone->name = "StatueStone";
  a->stone->mainTexture = StoneTexture(quality <= 0 ? 64 : 128);
  a->stone->textureScale = {1.4f, 1.4f};
  a->eyes = std::make_shared<Material>();
  a->eyes->name = "StatueEyes";
  a->eyes->color = Color(0.02f, 0.012f, 0.01f);
  // Two embers at the back of the sockets: the first thing seen of it down a dark corridor.
  a->eyes->emission = Color(0.2f, 0.035f, 0.015f);
  a->dark = std::make_shared<Material>();
  a->dark->name = "StatueMouth";
  a->dark->color = Color(0.015f, 0.012f, 0.01f);

  for (int b = 0; b < kBones; ++b) a->meshes_.push_back(BoneMesh(b));
  a->meshes_.push_back(EyesMesh());
  a->meshes_.push_back(MouthMesh());

  // Poses snap: a statue is never seen moving.
  a->controller = std::make_shared<AnimatorController>();
  Bounds envelope;
  bool first = true;
  for (int p = 0; p < kPoses; ++p) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Pose_" + std::to_string(p);
    clip->length = 0.05f;
    const float hips = HipsHeight(p, a->meshes_);
    for (int b = 0; b < kBones; ++b) {
      TransformCurve c;
      c.path = BonePath(b);
      const Quaternion q = Quat::Euler(kPoseDefs[p][size_t(b)]);
      c.rotation = {{0, q}, {clip->length, q}};
      if (b == kHips) {
        const Vector3 pos(0, hips, 0);
        c.position = {{0, pos}, {clip->length, pos}};
      }
      clip->curves.push_back(std::move(c));
    }
    a->controller->states.push_back({clip->name, clip, 1});

    // The body renderer's bounds, in the hips' frame, hold every part in every pose.
    const auto m = Skeleton(kPoseDefs[p], hips);
    const Matrix4 toHips = glm::inverse(m[kHips]);
    // Corners of each part's own box rather than its vertices: whatever box a renderer
    // reports for that part then lies inside this one.
    for (int b = 0; b < kMeshes; ++b) {
      const Matrix4 part = toHips * m[size_t(b >= kBones ? kHead : b)];
      const Bounds& own = a->meshes_[size_t(b)]->bounds;
      for (int k = 0; k < 8; ++k) {
        const Vector3 corner =
            own.center + own.extents * Vector3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
        const Vector3 q(part * Vector4(corner, 1));
        if (first) envelope = Bounds(q, Vector3(0));
        first = false;
        envelope.Encapsulate(q);
      }
    }
  }
  a->controller->defaultState = "Pose_0";
  MeshPtr& hips = a->meshes_[kHips];
  hips->bounds = Bounds(envelope.center, envelope.size() + Vector3(0.04f));
  ++hips->version;

  for (int i = 0; i < 4; ++i) a->steps.push_back(StepSound(i));
  for (int i = 0; i < 2; ++i) a->kills.push_back(KillSound(i));
  return a;
}

const StatueModel& StatueModel::Get() {
  static const std::shared_ptr<const StatueModel> model = Make(QualitySettings::GetQualityLevel());
  return *model;
}

StatueModel::Figure StatueModel::Build(GameObject* parent) const {
  Figure f;
  f.model = GameObject::Create("Model", parent ? &parent->transform() : nullptr);
  std::array<GameObject*, kBones> bones{};
  const float hips = HipsHeight(0, meshes_);
  for (int b = 0; b < kBones; ++b) {
    Transform* up = kSkeleton[b].parent < 0 ? &f.model->transform()
                                            : &bones[size_t(kSkeleton[b].parent)]->transform();
    GameObject* go = GameObject::Create(kSkeleton[b].name, up);
    Vector3 pos = kSkeleton[b].rest;
    if (b == kHips) pos.y = hips;
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalRotation(Quat::Euler(kPoseDefs[0][size_t(b)]));
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = meshes_[size_t(b)];
    r->material = stone;
    bones[size_t(b)] = go;
  }
  f.body = bones[kHips]->GetComponent<MeshRenderer>();
  auto* face = GameObject::Create("Eyes", &bones[kHead]->transform())->AddComponent<MeshRenderer>();
  face->mesh = meshes_[kEyes];
  face->material = eyes;
  auto* mouth =
      GameObject::Create("Mouth", &bones[kHead]->transform())->AddComponent<MeshRenderer>();
  mouth->mesh = meshes_[kMouth];
  mouth->material = dark;

  struct Check {
    const char* name;
    int bone;
    Vector3 at;
  };
  const Check checks[] = {
      {"CheckHead", kHead, {0, 0.17f, 0.02f}},    {"CheckChest", kTorso, {0, 0.5f, 0.03f}},
      {"CheckHandL", kForeL, {0, -0.45f, 0}},     {"CheckHandR", kForeR, {0, -0.45f, 0}},
      {"CheckFootL", kShinL, {0, -0.49f, 0.04f}}, {"CheckFootR", kShinR, {0, -0.49f, 0.04f}}};
  for (const Check& c : checks) {
    GameObject* go = GameObject::Create(c.name, &bones[size_t(c.bone)]->transform());
    go->transform().SetLocalPosition(c.at);
    f.checkPoints.push_back(&go->transform());
  }
  f.anim = f.model->AddComponent<Animator>();
  f.anim->controller = controller;
  return f;
}

}  // namespace ns::content
