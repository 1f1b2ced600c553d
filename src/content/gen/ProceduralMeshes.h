#pragma once
#include "engine/render/Render.h"

namespace ns::content {

// Accumulates boxes and quads into one mesh. Texture coordinates are in metres (times uvScale)
// so that a tiled texture keeps its size on walls of any length.
class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name);
  // Axis-aligned box; faces listed in `faces` (bit per face: +X -X +Y -Y +Z -Z) are emitted.
  static constexpr unsigned kAllFaces = 0x3f;
  MeshBuilder& Box(const Vector3& center, const Vector3& size, float uvScale = 1.f,
                   unsigned faces = kAllFaces, Color color = Color::White());
  // Rectangle facing `normal`; u runs along `right` (the viewer's right), v upwards (v = 1 is
  // a texture's top row).
  MeshBuilder& Quad(const Vector3& center, const Vector3& normal, const Vector3& right,
                    Vector2 size, Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1},
                    Color color = Color::White());
  MeshPtr Finish();

 private:
  MeshPtr mesh_;
};

// Meshes of the level's objects, built in their local frame: +Z forward (out of the wall or
// towards the viewer), origin on the floor unless noted.
class ProceduralMeshes {
 public:
  static MeshPtr Box(const Vector3& size, float uvScale = 1.f);
  // Lever: the wall plate (origin at the wall, plate facing +Z).
  static MeshPtr LeverPlate();
  // Lever handle, pivot at its hinge, pointing up.
  static MeshPtr LeverHandle();
  // Exit door leaf (1.2 x 2.3 m), origin at the bottom centre, sign on the upper part.
  static MeshPtr ExitDoor();
  static MeshPtr DoorFrame(float width, float height);
  // Cabinet body open at the front (0.8 x 2 x 0.6 m) and its door, hinge at its left edge.
  static MeshPtr CabinetBody();
  static MeshPtr CabinetDoor();
  // The Smiler: a tall, thin dark body and limbs; the face is a separate quad with its texture.
  static MeshPtr SmilerBody();
  static MeshPtr SmilerLimb(float length, float thickness);
  static MeshPtr SmilerFace();
  // Ceiling light panel, 1.2 x 0.6 m, facing down.
  static MeshPtr LightPanel();
  // A small marker (cone-ish pyramid) for targets shown above objects.
  static MeshPtr Marker();
};

}  // namespace ns::content
