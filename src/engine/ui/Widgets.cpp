/*
 * Keeps the state of buttons, toggles, sliders and dropdowns and tells listeners when it changes.
 * A notifying setter goes through its WithoutNotify twin, which stores the value and refreshes the
 * visuals, and fires the handlers last, so they read the new state. An open dropdown is a
 * temporary object tree outside the dropdown, whose buttons call back into it until Hide takes the
 * tree down.
 */
#include <cmath>

#include "engine/ui/UI.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UINavigation.h"

namespace ns {

namespace {
template <class... A>
void Fire(const std::vector<std::function<void(A...)>>& handlers, A... args) {
  // A handler may add or remove handlers: call the set as it was.
  const auto calls = handlers;
  // The copy also keeps a running closure alive if its handler clears the list. Empty entries are
  // skipped because calling an empty std::function throws.
  for (const auto& fn : calls)
    if (fn) fn(args...);
}
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

RectTransform* Graphic::rect() const { return ui::RectOf(gameObject()); }

// Disabled wins over pressed, and pressed over hovered. The disabled colour replaces the normal
// one, while the other two multiply it: 0.5 under a highlight of 0.8 gives 0.4.
Color Selectable::stateTint() const {
  if (!interactable) return disabledColor;
  if (pressed_) return Mul(normalColor, pressedColor);
  return hovered_ ? Mul(normalColor, highlightedColor) : normalColor;
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  Fire(onClick);
}

void Toggle::SetIsOn(bool v) {
  if (v == isOn_) return;
  SetIsOnWithoutNotify(v);
  Fire(onValueChanged, v);
}

void Toggle::SetIsOnWithoutNotify(bool v) {
  isOn_ = v;
  if (checkmark) checkmark->SetEnabled(v);
}

void Toggle::Start() {
  if (checkmark) checkmark->SetEnabled(isOn_);
}

namespace {
// The ends may come in either order. NaN becomes the lower end: it never equals the stored value,
// so SetValue would fire on each call.
float ClampSlider(const Slider& s, float v) {
  const float lo = std::min(s.minValue, s.maxValue), hi = std::max(s.minValue, s.maxValue);
  if (std::isnan(v)) v = lo;
  v = Mathf::Clamp(v, lo, hi);
  return s.wholeNumbers ? std::round(v) : v;
}
}  // namespace

void Slider::SetValue(float v) {
  v = ClampSlider(*this, v);
  if (v == value_) {
    // The value can be the same while minValue or maxValue has changed, which moves the fill and
    // the handle.
    UpdateVisuals();
    return;
  }
  SetValueWithoutNotify(v);
  Fire(onValueChanged, value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = ClampSlider(*this, v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.f : Mathf::InverseLerp(minValue, maxValue, value_);
}

// Measures along the parent of the handle, else of the fill, else the slider's own rect. On a
// track that starts at x = 100 and is 200 pixels wide, a pointer at 150 gives t = 0.25, or 2.5 on
// a range of 0 to 10.
void Slider::SetFromScreenPoint(Vector2 p) {
  RectTransform* area = nullptr;
  if (handleRect && handleRect->transform()->parent())
    area = handleRect->transform()->parent()->gameObject()->GetComponent<RectTransform>();
  if (!area && fillRect && fillRect->transform()->parent())
    area = fillRect->transform()->parent()->gameObject()->GetComponent<RectTransform>();
  if (!area) area = rect();
  if (!area) return;
  const Vector4 r = area->ScreenRect();
  const float t = r.z > 0 ? Mathf::Clamp01((p.x - r.x) / r.z) : 0.f;
  SetValue(Mathf::LerpUnclamped(minValue, maxValue, t));
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (fillRect) {
    fillRect->anchorMin.x = 0;
    fillRect->anchorMax.x = t;
  }
  if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

void Slider::Start() { SetValueWithoutNotify(value_); }

void Dropdown::SetValue(int v) {
  const int before = value_;
  SetValueWithoutNotify(v);
  // Compared after clamping: with three options and value 2, SetValue(9) lands on 2 again and
  // fires nothing.
  if (value_ != before) Fire(onValueChanged, value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
  value_ = options.empty() ? 0 : Mathf::Clamp(v, 0, int(options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  const bool valid = value_ >= 0 && value_ < int(options.size());
  captionText->SetText(valid ? options[size_t(value_)].text : std::string());
}

void Dropdown::Show() {
  if (list_ || !interactable || !isActiveAndEnabled() || options.empty()) return;
  RectTransform* own = rect();
  if (!own) return;
  Canvas* canvas = GetComponentInParent<Canvas>();
  Transform* root = canvas ? canvas->transform() : transform()->root();
  const Vector4 r = own->ScreenRect();
  const float s = canvas ? canvas->scaleFactor() : own->ScreenScale().y;
  // Heights here are in screen pixels; dividing by s further down turns them into canvas units. An
  // itemHeight of 30 at scale 2 makes a row of 60 pixels.
  const float itemH = (itemHeight > 0 ? itemHeight * s : r.w);
  const float listH = itemH * float(options.size());

  // The blocker covers the screen above everything else on the canvas; a click on it closes
  // the list, a click on an item picks it.
  blocker_ = GameObject::Create("Dropdown Blocker", root);
  auto* br = blocker_->AddComponent<RectTransform>();
  br->anchorMin = {0, 0};
  br->anchorMax = {1, 1};
  br->sizeDelta = {0, 0};
  blocker_->AddComponent<Image>()->color = Color::Clear();
  blocker_->AddComponent<Button>()->onClick.push_back([this] { Hide(); });
  // Under keys or a pad the list holds the focus; "back" closes it onto the dropdown.
  const bool keyed = UINavigation::focusVisible();
  auto* scope = blocker_->AddComponent<NavigationScope>();
  scope->onCancel = [this] {
    Hide();
    UINavigation::SetFocus(gameObject(), true);
  };
  GameObject* selected = nullptr;

  list_ = GameObject::Create("Dropdown List", &blocker_->transform());
  auto* lr = list_->AddComponent<RectTransform>();
  lr->anchorMin = lr->anchorMax = {0, 0};
  const Vector4 br4 = br->ScreenRect();
  // Opens downward if the list stays above the blocker's bottom edge, otherwise upward from the
  // dropdown's top. With the blocker's edge at 0, the dropdown's bottom at 100 and a list of 120
  // pixels, it goes up.
  const bool below = r.y - listH >= br4.y;
  lr->pivot = below ? Vector2(0, 1) : Vector2(0, 0);
  lr->anchoredPosition = Vector2(r.x - br4.x, below ? r.y - br4.y : r.y + r.w - br4.y) / s;
  lr->sizeDelta = Vector2(r.z, listH) / s;
  list_->AddComponent<Image>()->color = listColor;

  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = GameObject::Create("Item " + std::to_string(i) + ": " + options[i].text,
                                          &list_->transform());
    auto* ir = item->AddComponent<RectTransform>();
    ir->anchorMin = {0, 1};
    ir->anchorMax = {1, 1};
    ir->pivot = {0.5f, 1};
    ir->anchoredPosition = {0, -float(i) * itemH / s};
    ir->sizeDelta = {0, itemH / s};
    item->AddComponent<Image>()->color = int(i) == value_ ? selectedItemColor : listColor;
    const int index = int(i);
    auto* pick = item->AddComponent<Button>();
    pick->highlightedColor = highlightedColor;  // items light up as the dropdown itself does
    pick->onClick.push_back([this, index] { Pick(index); });
    if (int(i) == value_) selected = item;

    GameObject* label = GameObject::Create("Item Label", &item->transform());
    auto* tr = label->AddComponent<RectTransform>();
    tr->anchorMin = {0, 0};
    tr->anchorMax = {1, 1};
    tr->sizeDelta = {-20, 0};
    auto* t = label->AddComponent<Text>();
    t->raycastTarget = false;
    t->alignment = TextAnchor::MiddleLeft;
    t->wrap = false;
    if (captionText) {
      t->fontSize = captionText->fontSize;
      t->color = captionText->color;
      t->font = captionText->font;
    }
    t->SetText(options[i].text);
  }
  scope->firstSelected = selected;
  if (keyed && selected) UINavigation::SetFocus(selected, true);
}

void Dropdown::Hide() {
  if (ui::Exists(blocker_)) {
    // Inactive objects are not drawn, so the list disappears without depending on when the
    // destruction takes effect.
    blocker_->SetActive(false);
    Destroy(blocker_);
  }
  blocker_ = nullptr;
  list_ = nullptr;
}

void Dropdown::Pick(int index) {
  // Read before Hide, since taking the list down may change the focus. SetValue comes last, so
  // handlers run with the list closed.
  const bool keyed = UINavigation::focusVisible();
  Hide();
  if (keyed) UINavigation::SetFocus(gameObject(), true);
  SetValue(index);
}

// The list does not hang under the dropdown, and its handlers hold this pointer, so it has to go
// when the dropdown does.
void Dropdown::OnDisable() { Hide(); }
void Dropdown::OnDestroy() { Hide(); }

}  // namespace ns
