#pragma once
// Collision queries, trigger volumes and the character controller. Our own small module,
// written for grid-authored levels.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace ns {

class LayerMask {
 public:
  // Built-in: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
  // The game's own layers are added by name (AddLayer) before use.
  static int NameToLayer(const std::string& name);  // -1 when unknown
  static std::string LayerToName(int layer);
  static void AddLayer(int layer, const std::string& name);
  // Mask of the named layers; unknown names are skipped.
  template <class... Names>
  static uint32_t GetMask(const Names&... names) {
    uint32_t m = 0;
    ((m |= Bit(NameToLayer(std::string(names)))), ...);
    return m;
  }
  static uint32_t Bit(int layer) { return layer < 0 || layer > 31 ? 0u : (1u << layer); }
  static constexpr uint32_t Everything = 0xffffffffu;
  static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
};

// Marks an object tree as one body: ray hits on any collider below it report the body's
// transform. Bodies are not simulated (the game moves everything by code).
class Rigidbody : public Component {
 public:
  bool isKinematic = true;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  // World-space box around the collider.
  virtual Bounds bounds() const = 0;
  // The transform a hit reports: the nearest Rigidbody's among the collider's object and its
  // parents, else the collider's own.
  Transform* hitTransform() const;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Collider() override;

 private:
  friend class PhysicsWorld;
  int physicsSlot_ = -1;
};

class BoxCollider : public Collider {
 public:
  Vector3 center{0};
  Vector3 size{1};
  Bounds bounds() const override;
};

class SphereCollider : public Collider {
 public:
  Vector3 center{0};
  float radius = 0.5f;
  Bounds bounds() const override;
};

// Upright capsule along Y.
class CapsuleCollider : public Collider {
 public:
  Vector3 center{0};
  float radius = 0.5f;
  float height = 2;
  Bounds bounds() const override;
};

enum class CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };

// An upright capsule moved by code: collides and slides against solid colliders, ignores
// triggers and its own object.
class CharacterController : public Collider {
 public:
  Vector3 center{0, 1, 0};
  float radius = 0.4f;
  float height = 1.8f;
  float skinWidth = 0.02f;
  float stepOffset = 0.3f;
  Bounds bounds() const override;
  // Moves now (world delta) and returns what it touched (CollisionFlags bits). Long moves are
  // cut into steps shorter than the radius so that thin walls cannot be skipped.
  int Move(const Vector3& delta);
  int collisionFlags() const { return flags_; }
  bool isGrounded() const { return grounded_; }
  Vector3 velocity() const { return velocity_; }

 private:
  bool grounded_ = false;
  int flags_ = 0;
  Vector3 velocity_{0};
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point{0};
  Vector3 normal{0};
  float distance = 0;
  Transform* transform = nullptr;
};

class Physics {
 public:
  // Nearest solid (non-trigger) enabled collider on the mask's layers; direction need not be
  // normalised.
  static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                           float maxDistance = 1e9f,
                                           uint32_t layerMask = LayerMask::DefaultRaycastLayers);
  // Solid colliders that overlap a sphere.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                              uint32_t layerMask = LayerMask::Everything);
  // Queries see colliders as they stood at the start of the frame or physics step, plus every
  // collider enabled or moved by a controller since. Call this after moving colliders by hand
  // (or changing their size) when a query in the same frame must see the change.
  static void SyncTransforms();
};

}  // namespace ns
