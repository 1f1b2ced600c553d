#include "content/level/ScannerScreen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"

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

bool HasRgba(const Texture& t) {
  return t.width > 0 && t.height > 0 && t.rgba.size() >= size_t(t.width) * size_t(t.height) * 4;
}

// The alpha of a texel, from an RGBA picture or an alpha-only one (the font atlas).
float Alpha(const Texture& t, int x, int y, bool rgba) {
  x = std::clamp(x, 0, t.width - 1);
  y = std::clamp(y, 0, t.height - 1);
  const size_t i = size_t(y) * size_t(t.width) + size_t(x);
  return float(rgba ? t.rgba[i * 4 + 3] : t.alpha[i]) * (1.f / 255);
}

// Bilinear alpha, for the glyphs' distance field, which is drawn smaller than it was baked.
float SampleAlpha(const Texture& t, float u, float v, bool rgba) {
  const float fx = u * float(t.width) - 0.5f, fy = (1 - v) * float(t.height) - 0.5f;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float ax = fx - float(x0), ay = fy - float(y0);
  const float top = Alpha(t, x0, y0, rgba) * (1 - ax) + Alpha(t, x0 + 1, y0, rgba) * ax;
  const float bot = Alpha(t, x0, y0 + 1, rgba) * (1 - ax) + Alpha(t, x0 + 1, y0 + 1, rgba) * ax;
  return top * (1 - ay) + bot * ay;
}

// x / 255, rounded, for x up to 255 * 255 * 2.
inline unsigned Div255(unsigned x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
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
  uint64_t spriteVersion = 0;

  bool operator==(const QuadJob& o) const {
    const Affine& m = toTex;
    const Affine& n = o.toTex;
    return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty &&
           min == o.min && max == o.max && uvMin == o.uvMin && uvMax == o.uvMax &&
           sprite == o.sprite && spriteVersion == o.spriteVersion && color == o.color &&
           sdfWidth == o.sdfWidth && fill == o.fill && fillAmount == o.fillAmount;
  }
};
using Jobs = std::vector<QuadJob>;

// Kept out of line: inlined into its one caller it compiles to slower loops.
[[gnu::noinline]] void DrawQuad(Canvas& cv, const QuadJob& q) {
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
  if (x0 >= x1 || y0 >= y1) return;
  const Vector2 size = q.max - q.min;
  const Texture* sp = q.sprite;
  const bool rgba = sp && HasRgba(*sp);
  // A distance field needs only alpha; any other sprite is drawn from its colours.
  const bool sdf = q.sdfWidth > 0 && sp &&
                   (rgba || (sp->width > 0 && sp->height > 0 &&
                             sp->alpha.size() >= size_t(sp->width) * size_t(sp->height)));
  const bool hasSprite = rgba || sdf;
  // Everything below is linear in the pixel: where the pixel falls in the quad (s, t in 0..1)
  // and, for sprites, which texel it reads.
  const float ds = inv.a / size.x, dt = inv.b / size.y;
  const Vector2 uvSpan = q.uvMax - q.uvMin;
  const float sw = hasSprite ? float(sp->width) : 0, sh = hasSprite ? float(sp->height) : 0;
  auto to8 = [](float v) { return int(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  const int cr = to8(q.color.r), cg = to8(q.color.g), cb = to8(q.color.b), ca = to8(q.color.a);
  // Plain locals: the byte writes below could alias anything reached through a reference.
  const float fillS = q.fill == Image::FillMethod::Horizontal ? q.fillAmount : 1.f;
  const float fillT = q.fill == Image::FillMethod::Vertical ? q.fillAmount : 1.f;
  const float u0 = q.uvMin.x, v0 = q.uvMin.y, du = uvSpan.x, dv = uvSpan.y, sdfW = q.sdfWidth;
  const uint8_t* texels = rgba ? sp->rgba.data() : nullptr;
  const int tw = hasSprite ? sp->width : 0, th = hasSprite ? sp->height : 0;
  uint8_t* pixels = cv.tex.rgba.data();
  auto blend = [](uint8_t* o, unsigned r, unsigned g, unsigned b, unsigned a) {
    const unsigned k = 255 - a;
    o[0] = uint8_t(Div255(r * a + o[0] * k));
    o[1] = uint8_t(Div255(g * a + o[1] * k));
    o[2] = uint8_t(Div255(b * a + o[2] * k));
    o[3] = 255;
  };
  // Unturned quads, most of the screen: the texel column a pixel reads depends on its column
  // alone and the texel row on its row, so both are worked out once.
  if (!sdf && std::fabs(inv.b) < 1e-6f && std::fabs(inv.c) < 1e-6f) {
    std::vector<int> cols(size_t(x1 - x0), -1);
    for (int px = x0; px < x1; ++px) {
      const float sx = (inv.a * (float(px) + 0.5f) + inv.tx - q.min.x) / size.x;
      if (sx >= 0 && sx < 1 && sx < fillS)
        cols[size_t(px - x0)] = texels ? std::clamp(int((u0 + du * sx) * sw), 0, tw - 1) : 0;
    }
    for (int py = y0; py < y1; ++py) {
      const float ty = (inv.d * (float(py) + 0.5f) + inv.ty - q.min.y) / size.y;
      if (ty < 0 || ty >= 1 || ty >= fillT) continue;
      uint8_t* row = pixels + size_t(cv.h - 1 - py) * size_t(cv.w) * 4;
      const uint8_t* texRow =
          texels ? texels + size_t(std::clamp(int((1 - (v0 + dv * ty)) * sh), 0, th - 1)) *
                                size_t(tw) * 4
                 : nullptr;
      for (int px = x0; px < x1; ++px) {
        const int col = cols[size_t(px - x0)];
        if (col < 0) continue;
        if (!texRow) {
          blend(row + size_t(px) * 4, cr, cg, cb, ca);
          continue;
        }
        const uint8_t* texel = texRow + size_t(col) * 4;
        if (texel[3] == 0) continue;
        const int a = ca * texel[3] / 255;
        if (a > 0)
          blend(row + size_t(px) * 4, cr * texel[0] / 255, cg * texel[1] / 255, cb * texel[2] / 255,
                a);
      }
    }
    return;
  }
  for (int py = y0; py < y1; ++py) {
    uint8_t* row = pixels + size_t(cv.h - 1 - py) * size_t(cv.w) * 4;
    const Vector2 l0 = inv({float(x0) + 0.5f, float(py) + 0.5f});
    float s = (l0.x - q.min.x) / size.x, t = (l0.y - q.min.y) / size.y;
    for (int px = x0; px < x1; ++px, s += ds, t += dt) {
      if (s < 0 || t < 0 || s >= fillS || t >= fillT || s >= 1 || t >= 1) continue;
      int r = cr, g = cg, b = cb, a = ca;
      if (sdf) {
        const float e = std::clamp(
            (SampleAlpha(*sp, u0 + du * s, v0 + dv * t, rgba) - 0.5f + sdfW) / (2 * sdfW), 0.f,
            1.f);
        a = int(float(ca) * e * e * (3 - 2 * e));
      } else if (texels) {
        const int tx = std::clamp(int((u0 + du * s) * sw), 0, tw - 1);
        const int ty = std::clamp(int((1 - (v0 + dv * t)) * sh), 0, th - 1);
        const uint8_t* texel = texels + (size_t(ty) * size_t(tw) + size_t(tx)) * 4;
        if (texel[3] == 0) continue;
        r = int(Div255(unsigned(r) * texel[0]));
        g = int(Div255(unsigned(g) * texel[1]));
        b = int(Div255(unsigned(b) * texel[2]));
        a = int(Div255(unsigned(a) * texel[3]));
      }
      if (a > 0) blend(row + size_t(px) * 4, unsigned(r), unsigned(g), unsigned(b), unsigned(a));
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

void AddText(Jobs& jobs, const Text& text, const Affine& m, Vector2 min, Vector2 max) {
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
    q.spriteVersion = atlas->version;
    q.color = text.color;
    q.sdfWidth = soft;
    jobs.push_back(q);
    pen += g.advance;
  }
}

QuadJob ImageJob(const Image& img, const Affine& m, Vector2 min, Vector2 max) {
  QuadJob q;
  q.toTex = m;
  q.min = min;
  q.max = max;
  q.sprite = img.sprite.get();
  q.spriteVersion = q.sprite ? q.sprite->version : 0;
  q.color = img.color;
  return q;
}

void AddNode(Jobs& jobs, const GameObject& go, const Affine& parentM, Vector2 pMin, Vector2 pSize) {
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
    QuadJob q = ImageJob(*img, m, min, min + size);
    q.fill = img->fillMethod;
    q.fillAmount = img->fillAmount;
    jobs.push_back(q);
  }
  if (const Text* txt = go.GetComponent<Text>(); txt && txt->enabled())
    AddText(jobs, *txt, m, min, min + size);
  for (const Transform* child : go.transform().children()) {
    const GameObject* c = child->gameObject();
    if (c->activeSelf()) AddNode(jobs, *c, m, min, size);
  }
}

}  // namespace

// What the last paint drew, and the picture after the part of it that the paint before drew
// too: the dial under the sweep stays put, so a paint starts from its picture and draws only
// from the first thing that moved on.
struct ScannerScreen::PaintCache {
  Jobs jobs;
  std::vector<uint8_t> base;
  size_t baseJobs = 0;  // how many of jobs base holds painted
  bool hasBase = false;
  uint64_t version = 0;  // the texture's version the last paint left
  Color background;
};

ScannerScreen::ScannerScreen() = default;
ScannerScreen::~ScannerScreen() = default;

bool ScannerScreen::Paint(const RectTransform& root, Texture& tex, Color bg, PaintCache* cache) {
  if (tex.width <= 0 || tex.height <= 0) return false;
  const size_t bytes = size_t(tex.width) * size_t(tex.height) * 4;
  tex.rgba.resize(bytes);
  const uint8_t fill[4] = {uint8_t(Mathf::Clamp01(bg.r) * 255), uint8_t(Mathf::Clamp01(bg.g) * 255),
                           uint8_t(Mathf::Clamp01(bg.b) * 255), 255};
  const auto clear = [&] {
    for (size_t i = 0; i < bytes; i += 4) std::copy(fill, fill + 4, &tex.rgba[i]);
  };
  const Vector2 rootSize = root.sizeDelta;
  if (rootSize.x <= 0 || rootSize.y <= 0) {
    clear();
    if (cache) *cache = PaintCache();
    return false;
  }
  // The root's own rect fills the texture; its pivot and position do not move it.
  const Affine m = {float(tex.width) / rootSize.x, 0, 0, float(tex.height) / rootSize.y, 0, 0};
  const GameObject& go = *root.gameObject();
  Jobs jobs;
  if (const Image* img = go.GetComponent<Image>(); img && img->enabled())
    jobs.push_back(ImageJob(*img, m, {0, 0}, rootSize));
  for (const Transform* child : go.transform().children())
    if (child->gameObject()->activeSelf()) AddNode(jobs, *child->gameObject(), m, {0, 0}, rootSize);

  Canvas cv{tex, tex.width, tex.height};
  size_t same = 0, from = 0;  // jobs as the last paint had them; where this paint starts
  const bool known = cache && cache->version == tex.version && cache->background == bg &&
                     (!cache->hasBase || cache->base.size() == bytes);
  if (known) {
    while (same < jobs.size() && same < cache->jobs.size() && jobs[same] == cache->jobs[same])
      ++same;
    if (same == jobs.size() && same == cache->jobs.size()) return false;  // the same picture
  }
  if (known && cache->hasBase && cache->baseJobs <= same) {
    std::copy(cache->base.begin(), cache->base.end(), tex.rgba.begin());
    from = cache->baseJobs;
  } else {
    clear();
  }
  const bool keepBase = known && cache->hasBase && cache->baseJobs == same;
  for (size_t i = from; i <= jobs.size(); ++i) {
    if (cache && i == same && !keepBase) {
      cache->base = tex.rgba;
      cache->baseJobs = same;
      cache->hasBase = true;
    }
    if (i < jobs.size()) DrawQuad(cv, jobs[i]);
  }
  ++tex.version;
  if (cache) {
    cache->jobs = std::move(jobs);
    cache->version = tex.version;
    cache->background = bg;
  }
  return true;
}

void ScannerScreen::LateUpdate() {
  if (!root || !texture) return;
  if (LaunchOptions::Get().headless) return;  // no picture is drawn: nobody would see it
  if (visibleWhen && !visibleWhen->activeInHierarchy()) return;
  if (Time::unscaledTime < nextPaint_) return;
  nextPaint_ = Time::unscaledTime + 1.f / std::max(paintRate, 1.f);
  Repaint();
}

bool ScannerScreen::Repaint() {
  if (!root || !texture) return false;
  if (!cache_) cache_ = std::make_unique<PaintCache>();
  return Paint(*root, *texture, background, cache_.get());
}

}  // namespace ns::content
