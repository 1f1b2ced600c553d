#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/ui/UI.h"

namespace ns {
class JoystickRight;
class SettingsPanel;
}  // namespace ns

namespace ns::content {

// Small helpers for laying out the level's interface on the 1920x1080 reference canvas.
namespace ui {
RectTransform* Rect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                    Vector2 size, Vector2 pivot = {0.5f, 0.5f});
RectTransform* Stretch(GameObject* parent, const std::string& name);  // fills the parent
Image* Panel(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
             Color color);
// A label in both languages (switched by the translator with the game's language).
Text* Label(GameObject* parent, const std::string& name, const std::string& en,
            const std::string& ru, Vector2 anchor, Vector2 pos, Vector2 size, float fontSize,
            TextAnchor align = TextAnchor::MiddleCenter);
Button* TextButton(GameObject* parent, const std::string& name, const std::string& en,
                   const std::string& ru, Vector2 pos, Vector2 size, std::function<void()> onClick);
}  // namespace ui

// The level's interface root "GAME_UI" and everything the scene's components point at.
struct LevelUI {
  GameObject* root = nullptr;
  std::array<GameObject*, 2> crosshairs{nullptr, nullptr};
  GameObject* staminaMeterObj = nullptr;
  Image* staminaFill = nullptr;
  std::array<Color, 2> staminaColors{};
  Text* awCounter = nullptr;
  Text* timer = nullptr;
  Text* subtitle = nullptr;
  Text* fps = nullptr;
  GameObject* pausePanel = nullptr;
  SettingsPanel* settings = nullptr;  // the pause panel's settings
  GameObject* loadingPanel = nullptr;
  std::vector<GameObject*> keyTips;
  GameObject* mobileControls = nullptr;
  JoystickRight* lookJoystick = nullptr;
  GameObject* interactBtn = nullptr;
  GameObject* blackPanel = nullptr;  // its own canvas, above everything

  // Buttons reach the level manager and the player through their instances when pressed.
  static LevelUI Build();
};

}  // namespace ns::content
