#include "content/Scenes.h"
#include "engine/core/Object.h"

namespace ns::content {

void BuildMainMenuScene() { GameObject::Create("Main Camera")->tag = "MainCamera"; }

}  // namespace ns::content
