#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ResourceTypes.h"

namespace ns {

// Screen-space layout: canvases scale a 1920x1080 reference by screen height.
class Canvas : public Component {
 public:
  int sortingOrder = 0;  // higher draws on top; equal orders draw in the order enabled
  static constexpr float kReferenceHeight = 1080;
  float scaleFactor() const;  // Screen::height / 1080
  void OnEnable() override;
  void OnDisable() override;
};

// Anchors and pivot in 0..1 of the parent rect; positions in reference pixels.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0};
  Vector2 sizeDelta{100, 100};
  // Rect in screen pixels (x, y bottom-left, w, h). The parent rect is the nearest ancestor's
  // RectTransform; an object with a Canvas covers the whole screen.
  Vector4 ScreenRect() const;
  bool Contains(Vector2 screenPoint) const;
  // Screen pixels per reference pixel here (the canvas scale times the local scales).
  Vector2 ScreenScale() const;
  // The pivot in screen pixels, and moving it there (through anchoredPosition).
  Vector2 ScreenPivot() const;
  void SetScreenPivot(Vector2 screenPoint);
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
  // A FixedFont until a backend sets a real one; null puts the fixed one back.
  static Font& Default();
  static void SetDefault(std::unique_ptr<Font> f);
};

// Headless metrics: every visible character is a 0.5 x 1 em box, advance 0.5 em, lines 1.2 em.
class FixedFont : public Font {
 public:
  Glyph GetGlyph(uint32_t codepoint, bool bold, float size) override;
  float LineHeight(float size) const override { return 1.2f * size; }
  float Ascent(float size) const override { return 0.8f * size; }
};

// What the pointer can hit. Image and Text draw; other graphics only take pointer hits.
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
  float fillAmount = 1;  // 0..1, used by the fill methods other than None
  // A full-screen picture under the whole interface (a vignette): the renderer may blend it in
  // the image pass it runs anyway instead of drawing it as one more full-screen layer.
  bool underInterface = false;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct GlyphQuad {
  Vector2 min, max;  // screen pixels
  float u0, v0, u1, v1;
  bool bold;
  uint32_t codepoint;
};

// Rich text: "<br>" (and a newline) breaks a line, <b>..</b> bold; other tags and unmatched
// ones show as nothing. Words wrap inside the rect; quads exist for visible characters only.
class Text : public Graphic {
 public:
  float fontSize = 36;  // reference pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  Font* font = nullptr;  // null: Font::Default()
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
  float builtSize_ = 0;
  TextAnchor builtAlignment_ = TextAnchor::MiddleCenter;
  bool builtWrap_ = true;
  const Font* builtFont_ = nullptr;
  int lines_ = 0;
};

// A widget the pointer can use. Its own colour is not drawn: the Image on the same object is
// tinted by the widget's state.
class Selectable : public Graphic {
 public:
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{1.2f, 1.2f, 1.2f, 1};  // under the mouse
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // The area keys and a pad move the focus by, and frame, when larger than the control (a
  // slider's whole row with its caption); null: the control's own rect.
  RectTransform* navigationRect = nullptr;
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }
  // Set by the event system while a pointer holds the widget or the mouse is over it.
  void SetPressed(bool p) { pressed_ = p; }
  void SetHovered(bool h) { hovered_ = h; }
  Color stateTint() const;

 private:
  bool pressed_ = false;
  bool hovered_ = false;
};

class Button : public Selectable {
 public:
  std::vector<std::function<void()>> onClick;
  void Click();  // as a player's click: nothing while not interactable or hidden
};

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  // Fires onValueChanged when the value changes, from code as from a player.
  void SetIsOn(bool v);
  void SetIsOnWithoutNotify(bool v);
  std::vector<std::function<void(bool)>> onValueChanged;
  Graphic* checkmark = nullptr;  // enabled exactly while on
  void Start() override;

 private:
  bool isOn_ = true;
};

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  float value() const { return value_; }
  void SetValue(float v);  // clamped; fires onValueChanged when changed
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  // From a pointer: the value under the screen point along the slider's width.
  void SetFromScreenPoint(Vector2 screenPoint);
  std::vector<std::function<void(float)>> onValueChanged;
  // Left to right: the fill's right anchor and the handle's anchors follow the value.
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  void UpdateVisuals();
  void Start() override;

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
  void SetValue(int v);  // clamped to the options; fires onValueChanged when changed
  void SetValueWithoutNotify(int v);
  void RefreshShownValue();
  std::vector<std::function<void(int)>> onValueChanged;

  // The list of options, built as objects on top of the canvas; a click outside closes it.
  void Show();
  void Hide();
  bool IsExpanded() const { return list_ != nullptr; }
  GameObject* listObject() const { return list_; }
  float itemHeight = 0;  // reference pixels; 0: the dropdown's own height
  Color listColor{0.12f, 0.12f, 0.12f, 0.96f};
  Color selectedItemColor{0.32f, 0.32f, 0.32f, 1};

  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Pick(int index);
  int value_ = 0;
  GameObject* blocker_ = nullptr;
  GameObject* list_ = nullptr;
};

// Pointer events for custom widgets (joysticks, drag areas). The pointer finds the widget
// through a raycast target on its object or a child: give a touch area a clear Image.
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
// The mouse is pointer -1 (left button; not routed while the cursor is locked), touches use
// their finger ids. Press and release go to the nearest object, from the hit up through its
// parents, that has a Selectable or a PointerHandler; a release over the pressed object clicks
// it. Moving a held pointer by dragThreshold pixels begins a drag.
class EventSystem {
 public:
  static void Process();                            // once per frame after input is polled
  static GameObject* Raycast(Vector2 screenPoint);  // topmost raycast target
  // The topmost visible, usable button, toggle or dropdown whose label (its own text or a
  // child's, markup left out, case aside) reads so; null when none does.
  static GameObject* FindLabelled(const std::string& label);
  static inline float dragThreshold = 10;
  // Whether the pointer is held and was pressed over an interface object.
  static bool IsPointerOverUI(int pointerId);
  static void Reset();  // forget every pointer
};

struct UIQuad {
  Vector2 min, max;  // screen pixels, origin bottom-left
  Vector2 uvMin{0, 0}, uvMax{1, 1};
  Color color;
  const Texture* texture = nullptr;  // null: plain colour
  bool fontAtlas = false;
  // Radial fill: the part shown, clockwise from the top (1 = whole quad).
  float radialFill = 1;
  bool underInterface = false;  // from an Image marked so
};
struct UIDrawList {
  std::vector<UIQuad> quads;  // back to front
};

class UIRenderer {
 public:
  static void Build(UIDrawList& out);
};

}  // namespace ns
