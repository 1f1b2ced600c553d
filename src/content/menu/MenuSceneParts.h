#pragma once
#include <string>

#include "content/ui/Widgets.h"
#include "engine/core/Object.h"
#include "game/frontend/TextTranslator.h"

// Pieces shared by the menu and the two result scenes.
namespace ns::content::menu {

// A label whose scene text is Russian, with its English text for the translator.
TextTranslator* Bilingual(GameObject* parent, const std::string& name, const std::string& rus,
                          const std::string& eng, const ui::Place& p, float fontSize = 36,
                          TextAnchor align = TextAnchor::MiddleCenter,
                          Color color = ui::Theme::text);
// A button whose caption follows the language.
Button* BilingualButton(GameObject* parent, const std::string& name, const std::string& rus,
                        const std::string& eng, const ui::Place& p, std::function<void()> onClick,
                        float fontSize = 36, Color color = ui::Theme::button);

// The scene's camera, tagged "MainCamera", dark background.
GameObject* MakeCamera(const Vector3& position, const Vector3& lookAt);
// The full-screen black that fades the scene in and out; topmost on the canvas given.
GameObject* MakeBlackPanel(GameObject* canvas);
// A full-screen "Loading..." panel, hidden.
GameObject* MakeLoadingPanel(GameObject* canvas);
// The objects that live for the whole run and are made with the first scene: platform facade,
// ad components and the play-time counter. Later copies remove themselves.
void MakeRunObjects();

// A modal box on a dimmed backdrop; the box is returned through box.
GameObject* MakeModal(GameObject* canvas, const std::string& name, Vector2 boxSize,
                      GameObject** box);

}  // namespace ns::content::menu
