#include "content/Scenes.h"
#include "engine/core/Object.h"

namespace ns::content {

bool HasLevel() { return false; }
bool HasAutoplay() { return false; }

void BuildLevelScene() { GameObject::Create("Main Camera")->tag = "MainCamera"; }

}  // namespace ns::content
