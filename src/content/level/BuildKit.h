#pragma once
#include <string>

#include "content/level/LevelMap.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Render.h"

namespace ns::content {

// Small pieces every part of the level builder uses.
Quaternion Yaw(float degrees);
GameObject* Child(GameObject* parent, const std::string& name, Vector3 localPos = Vector3(0),
                  Quaternion localRot = Quaternion(1, 0, 0, 0));
MeshRenderer* Draw(GameObject* go, MeshPtr mesh, MaterialPtr mat, bool isStatic = false);
// A number, or def when the text is empty or not a whole number.
float ParseFloatOr(const std::string& s, float def);
// Tuning values from "tune" lines; a value that is not a number keeps the default and says so.
float Tuned(const LevelMap& map, const std::string& obj, const std::string& key, float def);
// The layer's index, 0 when no such layer exists.
int Layer(const char* name);
// Wall-mounted things stand a little off the wall: their origin on the wall face.
Vector3 OnWall(const LevelEntity& e, float offset);

}  // namespace ns::content
