/*
 * Turns the interface tree into one flat list of quads, in the order they should cover each other.
 * Build empties the list, walks the objects under each root canvas depth first, and adds the focus
 * frame last. An object's images and texts go in before its children, so a child lands over its
 * parent.
 */
#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UINavigation.h"

namespace ns {

namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void EmitImage(const Image& img, Color color, UIDrawList& out) {
  const RectTransform* rt = img.rect();
  if (!rt || color.a <= 0) return;
  const Vector4 r = rt->ScreenRect();
  UIQuad q;
  q.min = {r.x, r.y};
  q.max = {r.x + r.z, r.y + r.w};
  q.color = color;
  q.texture = img.sprite.get();
  q.underInterface = img.underInterface;
  const float fill = Mathf::Clamp01(img.fillAmount);
  // A straight fill cuts the quad and its texture range by the same fraction, so the picture is
  // cropped, not squeezed: 200 pixels wide at a fill of 0.25 gives 50 pixels and a uvMax.x of
  // 0.25. A radial fill keeps the full quad and passes the fraction on.
  switch (img.fillMethod) {
    case Image::FillMethod::None:
      break;
    case Image::FillMethod::Horizontal:
      if (fill <= 0) return;
      q.max.x = r.x + r.z * fill;
      q.uvMax.x = fill;
      break;
    case Image::FillMethod::Vertical:
      if (fill <= 0) return;
      q.max.y = r.y + r.w * fill;
      q.uvMax.y = fill;
      break;
    case Image::FillMethod::Radial360:
      if (fill <= 0) return;
      q.radialFill = fill;
      break;
  }
  out.quads.push_back(q);
}

void EmitText(Text& text, Color color, UIDrawList& out) {
  if (color.a <= 0) return;
  const Font& f = text.font ? *text.font : Font::Default();
  const TexturePtr atlas = f.atlas();
  for (const GlyphQuad& g : text.glyphs()) {
    UIQuad q;
    q.min = g.min;
    q.max = g.max;
    q.uvMin = {g.u0, g.v0};
    q.uvMax = {g.u1, g.v1};
    q.color = color;
    q.texture = atlas.get();
    q.fontAtlas = true;
    out.quads.push_back(q);
  }
}

void Walk(GameObject* go, UIDrawList& out) {
  if (!go->activeSelf() || go->destroyed()) return;
  // One pass over the components: most objects hold a rect and one or two graphics.
  const Selectable* sel = nullptr;
  // Room for eight graphics; further ones on the same object are not drawn.
  Graphic* drawn[8];
  int n = 0;
  for (const auto& c : go->components()) {
    if (c->destroyed()) continue;
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g) continue;
    if (auto* s = dynamic_cast<Selectable*>(g)) {
      if (!sel && s->enabled()) sel = s;
    } else if (g->enabled() && n < 8) {
      drawn[n++] = g;
    }
  }
  // The first enabled Selectable tints the images on its own object, not the texts and not the
  // children.
  const Color tint = sel ? sel->stateTint() : Color::White();
  for (int i = 0; i < n; ++i) {
    if (auto* img = dynamic_cast<Image*>(drawn[i]))
      EmitImage(*img, Mul(img->color, tint), out);
    else if (auto* txt = dynamic_cast<Text*>(drawn[i]))
      EmitText(*txt, txt->color, out);
  }
  for (Transform* ch : go->transform().children()) Walk(ch->gameObject(), out);
}

}  // namespace

void UIRenderer::Build(UIDrawList& out) {
  out.quads.clear();
  ui::LayoutPass pass;
  for (Canvas* c : ui::RootCanvases()) Walk(c->gameObject(), out);
  // The keyboard's focus: a frame around the control, over everything.
  Vector4 r;
  if (UINavigation::FocusRect(r)) {
    // Scales with the screen height but stays at least 2 pixels: a width of 4 becomes 2.67 at a
    // height of 720, and 2 instead of 1.33 at 360.
    const float w = std::max(2.f, UINavigation::focusWidth * float(Screen::height) / 1080.f);
    const float x0 = r.x - w, y0 = r.y - w, x1 = r.x + r.z + w, y1 = r.y + r.w + w;
    auto bar = [&](float ax, float ay, float bx, float by) {
      UIQuad q;
      q.min = {ax, ay};
      q.max = {bx, by};
      q.color = UINavigation::focusColor;
      out.quads.push_back(q);
    };
    bar(x0, y0, x1, y0 + w);
    bar(x0, y1 - w, x1, y1);
    // The side bars fit between the top and bottom ones, so a translucent focus colour is not
    // blended twice at the corners.
    bar(x0, y0 + w, x0 + w, y1 - w);
    bar(x1 - w, y0 + w, x1, y1 - w);
  }
}

}  // namespace ns
