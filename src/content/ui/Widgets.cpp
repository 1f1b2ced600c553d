/*
 * Assembles interface widgets out of engine components: a builder creates an object, gives it a
 * rect, adds its graphic and control, and returns the component the caller goes on to configure.
 * The larger widgets are made from the smaller ones, and the toggle, slider and dropdown hand
 * their child graphics to the control through its fields. Nothing is remembered here between
 * calls. A null parent creates the object without one.
 */
#include "content/ui/Widgets.h"

#include <algorithm>

namespace ns::content::ui {

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  AddStretchRect(go);
  return go;
}

// Reuses a rect the object already has, so calling it again moves the object instead of adding a
// second rect. Both anchors are the same point, which makes sizeDelta the plain size.
RectTransform* AddRect(GameObject* go, const Place& p) {
  auto* r = go->GetComponent<RectTransform>();
  if (!r) r = go->AddComponent<RectTransform>();
  r->anchorMin = r->anchorMax = p.anchor;
  r->pivot = p.pivot;
  r->anchoredPosition = p.pos;
  r->sizeDelta = p.size;
  return r;
}

RectTransform* AddStretchRect(GameObject* go, float inset) {
  auto* r = go->GetComponent<RectTransform>();
  if (!r) r = go->AddComponent<RectTransform>();
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = {0, 0};
  // With the anchors at the parent's corners, sizeDelta is the difference from the parent's size:
  // an inset of 8 gives -16 on each axis, 8 pixels off each side.
  r->sizeDelta = {-2 * inset, -2 * inset};
  return r;
}

Image* MakeImage(GameObject* parent, const std::string& name, const Place& p, Color color) {
  GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  AddRect(go, p);
  auto* img = go->AddComponent<Image>();
  img->color = color;
  return img;
}

Image* MakeFullPanel(GameObject* parent, const std::string& name, Color color) {
  GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  AddStretchRect(go);
  auto* img = go->AddComponent<Image>();
  img->color = color;
  return img;
}

Text* MakeLabel(GameObject* parent, const std::string& name, const std::string& text,
                const Place& p, float fontSize, TextAnchor align, Color color) {
  GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  AddRect(go, p);
  auto* t = go->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = align;
  t->color = color;
  // Lets the mouse through to the control the words lie on.
  t->raycastTarget = false;
  t->SetText(text);
  return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& caption,
                   const Place& p, std::function<void()> onClick, Text** captionOut, float fontSize,
                   Color color) {
  Image* img = MakeImage(parent, name, p, color);
  auto* b = img->gameObject()->AddComponent<Button>();
  b->highlightedColor = Theme::hover;
  // An empty std::function throws when called, so it is kept out of the list.
  if (onClick) b->onClick.push_back(std::move(onClick));
  Text* t = MakeLabel(img->gameObject(), "Caption", caption, {{0, 0}, p.size}, fontSize);
  // Replaces the fixed size given just above: the caption now follows the button's rect, 8 pixels
  // inside it.
  AddStretchRect(t->gameObject(), 8);
  if (captionOut) *captionOut = t;
  return b;
}

Toggle* MakeToggle(GameObject* parent, const std::string& name, const std::string& caption,
                   const Place& p, std::function<void(bool)> onChange, Text** captionOut) {
  GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  AddRect(go, p);
  // The whole row is clickable: a clear image under the box and the caption.
  go->AddComponent<Image>()->color = Color{0, 0, 0, 0.01f};
  auto* tg = go->AddComponent<Toggle>();
  // Everything in the row scales with its height. A row 50 high gets a box of 40 centred 20 from
  // the left edge, a caption starting at 56 and a font size of 30.
  const float box = p.size.y * 0.8f;
  Image* frame = MakeToggleBox(go, {{box * 0.5f, 0}, {box, box}, {0, 0.5f}});
  // Found by name and used without a null check, so the child made in MakeToggleBox has to keep
  // the name "Checkmark".
  tg->checkmark = frame->transform()->Find("Checkmark")->gameObject()->GetComponent<Image>();
  Text* t = MakeLabel(go, "Caption", caption,
                      {{box * 1.4f, 0}, {p.size.x - box * 1.4f, p.size.y}, {0, 0.5f}, {0, 0.5f}},
                      p.size.y * 0.6f, TextAnchor::MiddleLeft);
  if (captionOut) *captionOut = t;
  if (onChange) tg->onValueChanged.push_back(std::move(onChange));
  return tg;
}

Image* MakeToggleBox(GameObject* parent, const Place& p) {
  // A light rim around a dark well, so an unticked box still reads as a box.
  Image* frame = MakeImage(parent, "Box", p, Theme::rim);
  frame->raycastTarget = false;
  // The shorter side keeps the well and the checkmark square in an oblong place.
  const float box = std::min(p.size.x, p.size.y);
  // Six pixels less leaves a rim of 3 on each side, so the box must be larger than 6.
  Image* well = MakeImage(frame->gameObject(), "Well", {{0, 0}, {box - 6, box - 6}}, Theme::well);
  well->raycastTarget = false;
  Image* check = MakeImage(frame->gameObject(), "Checkmark", {{0, 0}, {box * 0.6f, box * 0.6f}},
                           Theme::accent);
  check->raycastTarget = false;
  return frame;
}

Slider* MakeSlider(GameObject* parent, const std::string& name, const Place& p, float minValue,
                   float maxValue, std::function<void(float)> onChange) {
  Image* bg = MakeImage(parent, name, p, Theme::rim);
  GameObject* go = bg->gameObject();
  auto* s = go->AddComponent<Slider>();
  s->highlightedColor = Theme::hover;
  s->minValue = minValue;
  s->maxValue = maxValue;
  Image* fill = MakeFullPanel(go, "Fill", Theme::buttonAccent);
  fill->raycastTarget = false;
  // Both horizontal anchors are now 0 and the inset is zero, so the fill starts with no width at
  // the left edge.
  fill->rect()->anchorMax = {0, 1};
  s->fillRect = fill->rect();
  // On a track 20 high the handle is 14 wide and 30 tall, standing out 5 above and below.
  Image* handle =
      MakeImage(go, "Handle", {{0, 0}, {p.size.y * 0.7f, p.size.y * 1.5f}}, Theme::accent);
  handle->raycastTarget = false;
  s->handleRect = handle->rect();
  if (onChange) s->onValueChanged.push_back(std::move(onChange));
  // Comes after the range and both rects are set, so the first picture is drawn from the final
  // setup.
  s->UpdateVisuals();
  return s;
}

Dropdown* MakeDropdown(GameObject* parent, const std::string& name, const Place& p,
                       const std::vector<std::string>& options, std::function<void(int)> onChange) {
  Image* bg = MakeImage(parent, name, p, Theme::button);
  GameObject* go = bg->gameObject();
  auto* d = go->AddComponent<Dropdown>();
  d->highlightedColor = Theme::hover;
  // Opaque, so the rows under an open list do not show through it.
  d->listColor = Theme::list;
  d->selectedItemColor = Theme::buttonAccent;
  for (auto& o : options) d->options.push_back({o});
  Text* caption =
      MakeLabel(go, "Label", "", {{0, 0}, p.size}, p.size.y * 0.55f, TextAnchor::MiddleLeft);
  caption->wrap = false;
  AddStretchRect(caption->gameObject(), 14);
  MakeLabel(go, "Arrow", "v", {{-24, 0}, {30, p.size.y}, {1, 0.5f}}, p.size.y * 0.5f,
            TextAnchor::MiddleCenter, Theme::textDim);
  d->captionText = caption;
  // Needs the options and captionText in place, and runs before onChange is attached, so building
  // the list cannot call the caller's handler.
  d->RefreshShownValue();
  if (onChange) d->onValueChanged.push_back(std::move(onChange));
  return d;
}

}  // namespace ns::content::ui
