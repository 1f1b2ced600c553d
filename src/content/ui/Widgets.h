#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UI.h"

// Small builders for interface widgets, shared by the scene builders. Positions and sizes are
// in reference pixels of the 1920x1080 canvas; anchors and pivot default to the parent's centre.
namespace ns::content::ui {

// The look of the game's screens: worn tape, dim greys, a sickly yellow accent.
struct Theme {
  static inline Color panel{0.05f, 0.05f, 0.06f, 0.92f};
  static inline Color panelLight{0.12f, 0.12f, 0.13f, 0.96f};
  static inline Color button{0.16f, 0.16f, 0.17f, 1};
  static inline Color buttonAccent{0.42f, 0.38f, 0.16f, 1};
  static inline Color text{0.9f, 0.88f, 0.8f, 1};
  static inline Color textDim{0.6f, 0.58f, 0.52f, 1};
  static inline Color accent{0.95f, 0.85f, 0.35f, 1};
  static inline Color danger{0.75f, 0.18f, 0.15f, 1};
  static inline Color lock{0, 0, 0, 0.72f};
  static inline Color rim{0.34f, 0.33f, 0.3f, 1};    // slider tracks, toggle rims
  static inline Color well{0.09f, 0.09f, 0.1f, 1};   // inside a toggle box
  static inline Color list{0.14f, 0.14f, 0.15f, 1};  // an open dropdown's list
  static inline Color hover{1.7f, 1.7f, 1.55f, 1};   // tint of a control under the mouse
};

struct Place {
  Vector2 pos{0, 0};
  Vector2 size{100, 100};
  Vector2 anchor{0.5f, 0.5f};  // both anchors at this point
  Vector2 pivot{0.5f, 0.5f};
};

// A root object with a Canvas covering the screen.
GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);

RectTransform* AddRect(GameObject* go, const Place& p);
// Stretches over the whole parent (with an inset in reference pixels).
RectTransform* AddStretchRect(GameObject* go, float inset = 0);

// A plain coloured rectangle.
Image* MakeImage(GameObject* parent, const std::string& name, const Place& p, Color color);
// A full-parent coloured panel (loading screens, confirmation backdrops).
Image* MakeFullPanel(GameObject* parent, const std::string& name, Color color);

Text* MakeLabel(GameObject* parent, const std::string& name, const std::string& text,
                const Place& p, float fontSize = 36, TextAnchor align = TextAnchor::MiddleCenter,
                Color color = Theme::text);

// A button with a centred caption (returned through caption when asked).
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& caption,
                   const Place& p, std::function<void()> onClick, Text** captionOut = nullptr,
                   float fontSize = 36, Color color = Theme::button);

// A toggle box with its caption to the right.
Toggle* MakeToggle(GameObject* parent, const std::string& name, const std::string& caption,
                   const Place& p, std::function<void(bool)> onChange, Text** captionOut = nullptr);

// A toggle's box on its own: a rim, a dark well and the "Checkmark" child.
Image* MakeToggleBox(GameObject* parent, const Place& p);

Slider* MakeSlider(GameObject* parent, const std::string& name, const Place& p, float minValue,
                   float maxValue, std::function<void(float)> onChange);

Dropdown* MakeDropdown(GameObject* parent, const std::string& name, const Place& p,
                       const std::vector<std::string>& options, std::function<void(int)> onChange);

}  // namespace ns::content::ui
