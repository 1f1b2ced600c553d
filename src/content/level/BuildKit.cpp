/*
 * Helpers for placing objects, attaching meshes and reading numbers from map text. Tuned looks up
 * a map's text and passes it through ParseFloatOr, so bad input ends in the caller's default.
 */
#include "content/level/BuildKit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/level/TuneRanges.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace ns::content {

Quaternion Yaw(float degrees) { return Quat::Euler(0, degrees, 0); }

GameObject* Child(GameObject* parent, const std::string& name, Vector3 localPos,
                  Quaternion localRot) {
  // With no parent the object becomes a root, and the local position and rotation are then its
  // world ones.
  GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  go->transform().SetLocalPosition(localPos);
  go->transform().SetLocalRotation(localRot);
  return go;
}

MeshRenderer* Draw(GameObject* go, MeshPtr mesh, MaterialPtr mat, bool isStatic) {
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->material = std::move(mat);
  r->isStatic = isStatic;
  return r;
}

float ParseFloatOr(const std::string& s, float def) {
  if (s.empty()) return def;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // The whole text must be consumed and the result finite: "2.5" gives 2.5, while "2.5m", "inf"
  // and "nan" give def.
  return (end == s.c_str() + s.size() && std::isfinite(v)) ? v : def;
}

float Tuned(const LevelMap& map, const std::string& obj, const std::string& key, float def) {
  if (!FindTuneRange(obj, key))
    Log::Warning("tune " + obj + " " + key + " has no range; a map cannot set it until it has one");
  const std::string s = map.Tune(obj, key);
  if (s.empty()) return def;
  // NaN can serve as the failure mark because ParseFloatOr never returns a parsed NaN.
  const float v = ParseFloatOr(s, std::nanf(""));
  if (std::isnan(v)) {
    Log::Warning("Level \"" + Log::Outside(map.name) + "\": tune " + obj + " " + key + "=" +
                 Log::Outside(s) + " is not a number, using " + std::to_string(def));
    return def;
  }
  return v;
}

int Layer(const char* name) { return std::max(0, LayerMask::NameToLayer(name)); }

Vector3 OnWall(const LevelEntity& e, float offset) {
  const Vector3 fwd = Yaw(e.yaw) * Vec3::forward;
  // A positive offset moves against the entity's facing.
  return e.position - fwd * offset;
}

}  // namespace ns::content
