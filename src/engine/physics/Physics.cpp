/*
 * Holds the layer name table and the thin public face of the collision module. Colliders register
 * with PhysicsWorld when enabled and leave it when disabled or destroyed, so queries run over
 * registered colliders only. Raycasts are forwarded whole, while the sphere overlap syncs the
 * registry, takes candidates from its grid and applies the exact test here.
 */
#include "engine/physics/Physics.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace ns {

// ---------------------------------------------------------------- layers

namespace {
// Built on first use, so callers running during static initialisation still find the table filled.
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Interact";  // the game's own layer, part of the project's settings
    return n;
  }();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // Unnamed slots hold empty strings; without this check an empty name would match the first of
  // them, layer 3.
  if (name.empty()) return -1;
  auto& n = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (n[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return LayerNames()[layer];
}

void LayerMask::AddLayer(int layer, const std::string& name) {
  if (layer < 0 || layer > 31) {
    Log::Warning("Layer " + std::to_string(layer) + " out of range 0..31: \"" + name +
                 "\" not added");
    return;
  }
  // Replaces any name already there. If two layers share a name, NameToLayer returns the lower
  // number.
  LayerNames()[layer] = name;
}

// ---------------------------------------------------------------- colliders

Transform* Collider::hitTransform() const {
  if (auto* body = GetComponentInParent<Rigidbody>()) return body->transform();
  return transform();
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(this); }
void Collider::OnDisable() { PhysicsWorld::Get().Remove(this); }
// Harmless after OnDisable, because Remove returns at once when the collider no longer has a slot.
void Collider::OnDestroy() { PhysicsWorld::Get().Remove(this); }
Collider::~Collider() {
  if (physicsSlot_ >= 0) PhysicsWorld::Get().Remove(this);
}

// The bounds methods compute the shape afresh from fields and transform, so they can be ahead of
// the cached shape that queries use until the next sync.
Bounds BoxCollider::bounds() const { return PhysicsWorld::ShapeOf(this).aabb; }
Bounds SphereCollider::bounds() const { return PhysicsWorld::ShapeOf(this).aabb; }
Bounds CapsuleCollider::bounds() const { return PhysicsWorld::ShapeOf(this).aabb; }
Bounds CharacterController::bounds() const { return PhysicsWorld::ShapeOf(this).aabb; }

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction,
                                           float maxDistance, uint32_t layerMask) {
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius,
                                              uint32_t layerMask) {
  std::vector<Collider*> out;
  auto& w = PhysicsWorld::Get();
  w.Sync();
  // A negative radius is treated as zero, which tests a single point.
  Shape probe = Shape::MakeSphere(center, std::max(radius, 0.f));
  w.Query(probe.aabb, [&](PhysicsWorld::Entry& e) {
    Collider* c = e.collider;
    if (c->isTrigger || !(layerMask & LayerMask::Bit(c->gameObject()->layer))) return;
    if (geom::Overlap(probe, e.shape) && c->isActiveAndEnabled()) out.push_back(c);
  });
  return out;
}

// Forced, because a changed size or centre field does not alter the transform version that an
// ordinary sync compares.
void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(true); }

}  // namespace ns
