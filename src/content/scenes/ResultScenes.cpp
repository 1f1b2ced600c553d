#include "content/Scenes.h"
#include "engine/core/Object.h"

namespace ns::content {

void BuildLevelCompletedScene() { GameObject::Create("Main Camera")->tag = "MainCamera"; }
void BuildDeathScene() { GameObject::Create("Main Camera")->tag = "MainCamera"; }

}  // namespace ns::content
