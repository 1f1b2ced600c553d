#include "content/level/ScannerScreen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"

namespace ns::content {
namespace {

// Maps a node's layout coordinates (y up) to texture pixels (y up from the bottom row).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
  Vector2 operator()(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  bool Invert(Affine& out) const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float i = 1.f / det;
    out = {d * i, -b * i, -c * i, a * i, (c * ty - d * tx) * i, (b * tx - a * ty) * i};
    return true;
  }
  static Affine Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine RotateScale(float radians, Vector2 s) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, 0, 0};
  }
};

struct Canvas {
  Texture& tex;
  int w, h;
};

float Channel(const Texture& t, int x, int y, int ch) {
  x = std::clamp(x, 0, t.width - 1);
  y = std::clamp(y, 0, t.height - 1);
  return float(t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4 + size_t(ch)]) * (1.f / 255);
}

// Nearest texel at (u, v) with v = 1 the texture's top row: sprites are painted about their own
// size, where filtering would only cost time.
Color SampleNearest(const Texture& t, float u, float v) {
  const int x = std::clamp(int(u * float(t.width)), 0, t.width - 1);
  const int y = std::clamp(int((1 - v) * float(t.height)), 0, t.height - 1);
  const uint8_t* p = &t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
  constexpr float k = 1.f / 255;
  return {float(p[0]) * k, float(p[1]) * k, float(p[2]) * k, float(p[3]) * k};
}

// Bilinear, for the glyphs' distance field, which is drawn smaller than it was baked.
Color Sample(const Texture& t, float u, float v) {
  const float fx = u * float(t.width) - 0.5f, fy = (1 - v) * float(t.height) - 0.5f;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float ax = fx - float(x0), ay = fy - float(y0);
  float out[4];
  for (int ch = 0; ch < 4; ++ch) {
    const float top = Channel(t, x0, y0, ch) * (1 - ax) + Channel(t, x0 + 1, y0, ch) * ax;
    const float bot = Channel(t, x0, y0 + 1, ch) * (1 - ax) + Channel(t, x0 + 1, y0 + 1, ch) * ax;
    out[ch] = top * (1 - ay) + bot * ay;
  }
  return {out[0], out[1], out[2], out[3]};
}

struct QuadJob {
  Affine toTex;
  Vector2 min, max;                  // layout rect of the quad
  Vector2 uvMin{0, 0}, uvMax{1, 1};  // v up
  const Texture* sprite = nullptr;
  Color color;
  float sdfWidth = 0;  // > 0: the sprite's alpha is a distance field
  Image::FillMethod fill = Image::FillMethod::None;
  float fillAmount = 1;
};

void DrawQuad(Canvas& cv, const QuadJob& q) {
  if (q.color.a <= 0.002f || q.max.x <= q.min.x || q.max.y <= q.min.y) return;
  Affine inv;
  if (!q.toTex.Invert(inv)) return;
  Vector2 lo(1e9f), hi(-1e9f);
  for (Vector2 c : {q.min, q.max, Vector2(q.min.x, q.max.y), Vector2(q.max.x, q.min.y)}) {
    const Vector2 p = q.toTex(c);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const int x0 = std::max(0, int(std::floor(lo.x))), x1 = std::min(cv.w, int(std::ceil(hi.x)));
  const int y0 = std::max(0, int(std::floor(lo.y))), y1 = std::min(cv.h, int(std::ceil(hi.y)));
  const Vector2 size = q.max - q.min;
  const bool hasSprite = q.sprite && q.sprite->width > 0 && q.sprite->height > 0 &&
                         q.sprite->rgba.size() >= size_t(q.sprite->width) * q.sprite->height * 4;
  for (int py = y0; py < y1; ++py) {
    uint8_t* row = &cv.tex.rgba[size_t(cv.h - 1 - py) * size_t(cv.w) * 4];
    for (int px = x0; px < x1; ++px) {
      const Vector2 l = inv({float(px) + 0.5f, float(py) + 0.5f});
      if (l.x < q.min.x || l.y < q.min.y || l.x >= q.max.x || l.y >= q.max.y) continue;
      const float s = (l.x - q.min.x) / size.x, t = (l.y - q.min.y) / size.y;
      if (q.fill == Image::FillMethod::Horizontal && s > q.fillAmount) continue;
      if (q.fill == Image::FillMethod::Vertical && t > q.fillAmount) continue;
      Color c = q.color;
      if (hasSprite) {
        const float u = q.uvMin.x + (q.uvMax.x - q.uvMin.x) * s,
                    v = q.uvMin.y + (q.uvMax.y - q.uvMin.y) * t;
        const Color sc = q.sdfWidth > 0 ? Sample(*q.sprite, u, v) : SampleNearest(*q.sprite, u, v);
        if (q.sdfWidth > 0) {
          const float e = std::clamp((sc.a - 0.5f + q.sdfWidth) / (2 * q.sdfWidth), 0.f, 1.f);
          c.a *= e * e * (3 - 2 * e);
        } else {
          c = Color(c.r * sc.r, c.g * sc.g, c.b * sc.b, c.a * sc.a);
        }
      }
      if (c.a <= 0.002f) continue;
      uint8_t* o = row + size_t(px) * 4;
      const float a = std::min(c.a, 1.f), k = 1 - a;
      o[0] = uint8_t(std::clamp(c.r * a * 255.f + float(o[0]) * k, 0.f, 255.f));
      o[1] = uint8_t(std::clamp(c.g * a * 255.f + float(o[1]) * k, 0.f, 255.f));
      o[2] = uint8_t(std::clamp(c.b * a * 255.f + float(o[2]) * k, 0.f, 255.f));
      o[3] = 255;
    }
  }
}

// Code points of the visible characters: tags and line breaks are dropped, for one line.
std::vector<uint32_t> Decode(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '<') {
      const size_t close = s.find('>', i);
      if (close != std::string::npos) {
        i = close + 1;
        continue;
      }
    }
    uint32_t cp = c;
    int extra = 0;
    if (c >= 0xF0)
      cp = c & 0x07, extra = 3;
    else if (c >= 0xE0)
      cp = c & 0x0F, extra = 2;
    else if (c >= 0xC0)
      cp = c & 0x1F, extra = 1;
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    if (cp >= 0x20) out.push_back(cp);
  }
  return out;
}

void DrawText(Canvas& cv, const Text& text, const Affine& m, Vector2 min, Vector2 max) {
  Font& font = text.font ? *text.font : Font::Default();
  const TexturePtr atlas = font.atlas();
  if (!atlas) return;  // the headless font has no pictures
  const std::vector<uint32_t> cps = Decode(text.text());
  if (cps.empty()) return;
  const float size = text.fontSize;
  std::vector<Glyph> glyphs;
  float width = 0;
  for (uint32_t cp : cps) {
    glyphs.push_back(font.GetGlyph(cp, false, size));
    width += glyphs.back().advance;
  }
  const int col = int(text.alignment) % 3, rowAlign = int(text.alignment) / 3;
  float pen = col == 0 ? min.x : col == 1 ? (min.x + max.x - width) * 0.5f : max.x - width;
  const float lineH = font.LineHeight(size);
  const float top = rowAlign == 0   ? max.y
                    : rowAlign == 1 ? (min.y + max.y + lineH) * 0.5f
                                    : min.y + lineH;
  const float baseline = top - font.Ascent(size);
  // Edge softness of the distance field, wider when the glyph covers few texture pixels.
  const float pixels = size * std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  const float soft = std::clamp(2.5f / std::max(pixels, 1.f), 0.04f, 0.3f);
  for (const Glyph& g : glyphs) {
    QuadJob q;
    q.toTex = m;
    q.min = {pen + g.x0, baseline + g.y0};
    q.max = {pen + g.x1, baseline + g.y1};
    q.uvMin = {g.u0, g.v0};
    q.uvMax = {g.u1, g.v1};
    q.sprite = atlas.get();
    q.color = text.color;
    q.sdfWidth = soft;
    DrawQuad(cv, q);
    pen += g.advance;
  }
}

void PaintNode(Canvas& cv, const GameObject& go, const Affine& parentM, Vector2 pMin,
               Vector2 pSize) {
  const RectTransform* rt = go.GetComponent<RectTransform>();
  Affine m = parentM;
  Vector2 min = pMin, size = pSize;
  if (rt) {
    const Vector2 amin = pMin + rt->anchorMin * pSize, amax = pMin + rt->anchorMax * pSize;
    const Vector2 pivotPos = amin + (amax - amin) * rt->pivot + rt->anchoredPosition;
    size = (amax - amin) + rt->sizeDelta;
    min = pivotPos - size * rt->pivot;
    const Transform& t = go.transform();
    const Vector3 x = t.localRotation() * Vector3(1, 0, 0);
    const Vector3 s = t.localScale();
    m = parentM * Affine::Translate(pivotPos) *
        Affine::RotateScale(std::atan2(x.y, x.x), {s.x, s.y}) * Affine::Translate(-pivotPos);
  }
  if (const Image* img = go.GetComponent<Image>(); img && img->enabled()) {
    QuadJob q;
    q.toTex = m;
    q.min = min;
    q.max = min + size;
    q.sprite = img->sprite.get();
    q.color = img->color;
    q.fill = img->fillMethod;
    q.fillAmount = img->fillAmount;
    DrawQuad(cv, q);
  }
  if (const Text* txt = go.GetComponent<Text>(); txt && txt->enabled())
    DrawText(cv, *txt, m, min, min + size);
  for (const Transform* child : go.transform().children()) {
    const GameObject* c = child->gameObject();
    if (c->activeSelf()) PaintNode(cv, *c, m, min, size);
  }
}

}  // namespace

void ScannerScreen::Paint(const RectTransform& root, Texture& tex, Color bg) {
  if (tex.width <= 0 || tex.height <= 0) return;
  tex.rgba.resize(size_t(tex.width) * size_t(tex.height) * 4);
  const uint8_t fill[4] = {uint8_t(Mathf::Clamp01(bg.r) * 255), uint8_t(Mathf::Clamp01(bg.g) * 255),
                           uint8_t(Mathf::Clamp01(bg.b) * 255), 255};
  for (size_t i = 0; i < tex.rgba.size(); i += 4) std::copy(fill, fill + 4, &tex.rgba[i]);
  Canvas cv{tex, tex.width, tex.height};
  const Vector2 rootSize = root.sizeDelta;
  if (rootSize.x <= 0 || rootSize.y <= 0) return;
  // The root's own rect fills the texture; its pivot and position do not move it.
  const Affine m = {float(tex.width) / rootSize.x, 0, 0, float(tex.height) / rootSize.y, 0, 0};
  const GameObject& go = *root.gameObject();
  if (const Image* img = go.GetComponent<Image>(); img && img->enabled()) {
    QuadJob q;
    q.toTex = m;
    q.max = rootSize;
    q.sprite = img->sprite.get();
    q.color = img->color;
    DrawQuad(cv, q);
  }
  for (const Transform* child : go.transform().children())
    if (child->gameObject()->activeSelf()) PaintNode(cv, *child->gameObject(), m, {0, 0}, rootSize);
  ++tex.version;
}

void ScannerScreen::LateUpdate() {
  if (!root || !texture) return;
  if (visibleWhen && !visibleWhen->activeInHierarchy()) return;
  if (Time::unscaledTime < nextPaint_) return;
  nextPaint_ = Time::unscaledTime + 1.f / std::max(paintRate, 1.f);
  Paint(*root, *texture, background);
}

}  // namespace ns::content
