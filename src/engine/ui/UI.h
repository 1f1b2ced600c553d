#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Render.h"

namespace ns {

// Screen-space layout: canvases scale a 1920x1080 reference by screen height.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  static constexpr float kReferenceHeight = 1080;
  float scaleFactor() const;  // Screen::height / 1080
};

// Anchors and pivot in 0..1 of the parent rect; positions in reference pixels.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0};
  Vector2 sizeDelta{100, 100};
  // Rect in screen pixels (x, y bottom-left, w, h).
  Vector4 ScreenRect() const;
  bool Contains(Vector2 screenPoint) const;
};

struct Glyph {
  float advance = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen, y up, in font pixels
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas
};

// Glyph metrics and atlas. Headless runs use fixed metrics.
class Font {
 public:
  virtual ~Font() = default;
  virtual Glyph GetGlyph(uint32_t codepoint, bool bold, float size) = 0;
  virtual float LineHeight(float size) const = 0;
  virtual float Ascent(float size) const = 0;
  virtual TexturePtr atlas() const { return nullptr; }
  static Font& Default();
  static void SetDefault(std::unique_ptr<Font> f);
};

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  RectTransform* rect() const;
};

class Image : public Graphic {
 public:
  TexturePtr sprite;
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
                        MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct GlyphQuad {
  Vector2 min, max;  // screen pixels
  float u0, v0, u1, v1;
  bool bold;
  uint32_t codepoint;
};

// Rich text: "<br>" breaks a line, <b>..</b> bold; unmatched tags are ignored.
class Text : public Graphic {
 public:
  float fontSize = 36;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  const std::string& text() const { return text_; }
  void SetText(const std::string& t);
  // Per-glyph quads; effects may displace them; a rebuild restores them.
  std::vector<GlyphQuad>& glyphs();
  void Rebuild();
  int lineCount();

 private:
  std::string text_;
  std::vector<GlyphQuad> glyphs_;
  bool dirty_ = true;
  Vector4 builtRect_{0};
};

class Selectable : public Graphic {
 public:
  bool interactable = true;
};

class Button : public Selectable {
 public:
  std::vector<std::function<void()>> onClick;
  void Click();
};

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  // Fires onValueChanged when the value changes, from code as from a player.
  void SetIsOn(bool v);
  std::vector<std::function<void(bool)>> onValueChanged;
  Graphic* checkmark = nullptr;

 private:
  bool isOn_ = true;
};

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  float value() const { return value_; }
  void SetValue(float v);  // clamped; fires onValueChanged when changed
  std::vector<std::function<void(float)>> onValueChanged;
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;

 private:
  float value_ = 0;
};

class Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
  };
  std::vector<OptionData> options;
  Text* captionText = nullptr;
  int value() const { return value_; }
  void SetValue(int v);  // fires onValueChanged when changed
  void RefreshShownValue();
  std::vector<std::function<void(int)>> onValueChanged;

 private:
  int value_ = 0;
};

// Pointer events for custom widgets (joysticks, drag areas).
struct PointerEventData {
  int pointerId;
  Vector2 position;  // screen pixels
  Vector2 delta;
  Vector2 pressPosition;
};
class PointerHandler : public Component {
 public:
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
};

// Routes mouse and touch pointers to the topmost widget under them.
class EventSystem {
 public:
  static void Process();  // once per frame after input is polled
  static GameObject* Raycast(Vector2 screenPoint);  // topmost raycast target
};

struct UIQuad {
  Vector2 min, max;  // screen pixels, origin bottom-left
  Vector2 uvMin{0, 0}, uvMax{1, 1};
  Color color;
  const Texture* texture = nullptr;  // null: plain colour
  bool fontAtlas = false;
};
struct UIDrawList {
  std::vector<UIQuad> quads;  // back to front
};

class UIRenderer {
 public:
  static void Build(UIDrawList& out);
};

}  // namespace ns
