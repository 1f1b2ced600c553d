#include "backend/desktop/TrueTypeFont.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/platform/AssetsDir.h"
#include "engine/render/Render.h"

namespace ns {

namespace {

constexpr int kAtlasSize = 1024;  // wide, and at most this tall
// Rows kept free under the glyphs baked up front, for the ones first asked for later: the
// game's own texts need a few arrows and signs, a row of glyphs is about 40 texels.
constexpr int kSpareRows = 128;
constexpr unsigned char kOnEdge = 128;
constexpr float kDistScale = 128.f / TrueTypeFont::kPadding;

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !out.empty();
}

std::vector<std::string> FontFolders() {
  // The system's copy of the same faces, for a build whose assets lack the fonts.
  return {AssetsDir::Get() + "/fonts", "/usr/share/fonts/truetype/dejavu"};
}

}  // namespace

struct TrueTypeFont::Face {
  // The file's bytes, read in or mapped. A face is read a glyph at a time, so of a mapped file
  // only the tables and outlines in use ever take memory.
  std::vector<uint8_t> owned;
  void* map = nullptr;
  size_t mapSize = 0;
  const uint8_t* bytes = nullptr;
  stbtt_fontinfo info{};
  ~Face();
  float scale = 0;  // at kBakeSize
  int ascent = 0, descent = 0, lineGap = 0;
};

std::unique_ptr<TrueTypeFont::Face> TrueTypeFont::FaceOf(std::vector<uint8_t> data) {
  if (data.empty()) return nullptr;
  auto f = std::make_unique<TrueTypeFont::Face>();
  f->owned = std::move(data);
  f->bytes = f->owned.data();
  return f;
}

std::unique_ptr<TrueTypeFont::Face> TrueTypeFont::OpenFace(const std::string& path) {
#if defined(__EMSCRIPTEN__)
  std::vector<uint8_t> data;
  ReadFile(path, data);
  return FaceOf(std::move(data));
#else
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* map = MAP_FAILED;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) {
    // Not mappable (an odd file system): read it in instead.
    std::vector<uint8_t> data;
    ReadFile(path, data);
    return FaceOf(std::move(data));
  }
  auto f = std::make_unique<TrueTypeFont::Face>();
  f->map = map;
  f->mapSize = size_t(st.st_size);
  f->bytes = static_cast<const uint8_t*>(map);
  return f;
#endif
}

TrueTypeFont::Face::~Face() {
#if !defined(__EMSCRIPTEN__)
  if (map) munmap(map, mapSize);
#endif
}

TrueTypeFont::TrueTypeFont() = default;
TrueTypeFont::~TrueTypeFont() = default;

bool TrueTypeFont::Load(std::vector<uint8_t> regularData, std::vector<uint8_t> boldData) {
  return Adopt(FaceOf(std::move(regularData)), FaceOf(std::move(boldData)));
}

bool TrueTypeFont::Adopt(std::unique_ptr<Face> regular, std::unique_ptr<Face> bold) {
  auto ready = [](std::unique_ptr<Face> f) -> std::unique_ptr<Face> {
    if (!f || !f->bytes) return nullptr;
    const int offset = stbtt_GetFontOffsetForIndex(f->bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, f->bytes, offset)) return nullptr;
    f->scale = stbtt_ScaleForPixelHeight(&f->info, kBakeSize);
    stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->lineGap);
    return f;
  };
  regular_ = ready(std::move(regular));
  if (!regular_) return false;
  bold_ = ready(std::move(bold));

  atlas_ = std::make_shared<Texture>();
  atlas_->name = "FontAtlas";
  atlas_->width = atlas_->height = kAtlasSize;
  // White glyphs whose alpha is the distance field: one byte a texel is all the CPU keeps.
  atlas_->alpha.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  atlas_->mipmaps = false;
  atlas_->repeat = false;
  glyphs_.clear();
  shelfX_ = shelfY_ = 1;
  shelfH_ = 0;

  std::vector<uint32_t> preset;
  for (uint32_t c = 0x20; c < 0x7F; ++c) preset.push_back(c);
  for (uint32_t c = 0x400; c <= 0x45F; ++c) preset.push_back(c);
  for (uint32_t c :
       {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u, 0x2116u})
    preset.push_back(c);
  for (bool b : {false, true})
    for (uint32_t c : preset) Bake(c, b);
  // The glyphs up front fill a little over half of the square: the rest, less the spare rows,
  // would only cost memory on both sides (in WebGL the GPU's copy is four bytes a texel).
  const int used = shelfY_ + shelfH_ + 1;
  const int height = std::min(kAtlasSize, (used + kSpareRows + 63) / 64 * 64);
  if (height < atlas_->height) {
    atlas_->height = height;
    atlas_->alpha.resize(static_cast<size_t>(kAtlasSize) * height);
    atlas_->alpha.shrink_to_fit();
    for (auto& [key, b] : glyphs_) SetV(b);
  }
  return true;
}

std::unique_ptr<TrueTypeFont> TrueTypeFont::LoadDefault() {
  for (const std::string& dir : FontFolders()) {
    std::unique_ptr<Face> reg = OpenFace(dir + "/DejaVuSans.ttf");
    if (!reg) continue;
    auto font = std::make_unique<TrueTypeFont>();
    if (!font->Adopt(std::move(reg), OpenFace(dir + "/DejaVuSans-Bold.ttf"))) {
      Log::Warning("Font: " + dir + "/DejaVuSans.ttf could not be read");
      continue;
    }
    font->source_ = dir;
    Log::Info("Font: DejaVu Sans from " + dir);
    return font;
  }
  Log::Error("Font: no DejaVu Sans found; text is not drawn");
  return nullptr;
}

void TrueTypeFont::SetV(Baked& b) const {
  if (b.h <= 0) return;
  // v runs up from the atlas' bottom row; (u0, v0) sits at the quad's (x0, y0) corner.
  const float rows = static_cast<float>(atlas_->height);
  b.glyph.v0 = 1.f - static_cast<float>(b.y + b.h) / rows;
  b.glyph.v1 = 1.f - static_cast<float>(b.y) / rows;
}

bool TrueTypeFont::Place(int w, int h, int& x, int& y) {
  const int rows = atlas_->height;
  if (w + 2 > kAtlasSize || h + 2 > rows) return false;
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfX_ = 1;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > rows) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const TrueTypeFont::Baked& TrueTypeFont::Bake(uint32_t codepoint, bool bold) {
  const uint64_t key = (static_cast<uint64_t>(bold) << 32) | codepoint;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Baked& out = glyphs_[key];
  Face* face = bold && bold_ ? bold_.get() : regular_.get();
  if (!face) return out;
  const int index = stbtt_FindGlyphIndex(&face->info, static_cast<int>(codepoint));
  if (index == 0 && codepoint != 0) return out;

  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&face->info, index, &advance, &lsb);
  out.glyph.advance = advance * face->scale;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = stbtt_GetGlyphSDF(&face->info, face->scale, index, kPadding, kOnEdge,
                                         kDistScale, &w, &h, &xoff, &yoff);
  if (!sdf) {  // blank glyphs (space): advance only
    out.ok = true;
    return out;
  }
  int x = 0, y = 0;
  if (!Place(w, h, x, y)) {
    stbtt_FreeSDF(sdf, nullptr);
    Log::Warning("Font: atlas full, glyph " + std::to_string(codepoint) + " not drawn");
    return out;
  }
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      atlas_->alpha[static_cast<size_t>(y + r) * kAtlasSize + x + c] = sdf[r * w + c];
  stbtt_FreeSDF(sdf, nullptr);
  ++atlas_->version;

  Glyph& g = out.glyph;
  g.x0 = static_cast<float>(xoff);
  g.x1 = static_cast<float>(xoff + w);
  g.y1 = static_cast<float>(-yoff);
  g.y0 = static_cast<float>(-(yoff + h));
  const float s = 1.f / kAtlasSize;
  g.u0 = x * s;
  g.u1 = (x + w) * s;
  out.y = y;
  out.h = h;
  SetV(out);
  out.ok = true;
  return out;
}

bool TrueTypeFont::HasGlyph(uint32_t codepoint, bool bold) const {
  const Face* face = bold && bold_ ? bold_.get() : regular_.get();
  return face && stbtt_FindGlyphIndex(&face->info, static_cast<int>(codepoint)) != 0;
}

Glyph TrueTypeFont::GetGlyph(uint32_t codepoint, bool bold, float size) {
  if (!regular_) return {};
  const Baked* b = &Bake(codepoint, bold);
  if (!b->ok) b = &Bake('?', bold);
  Glyph g = b->glyph;
  const float k = size / kBakeSize;
  g.advance *= k;
  g.x0 *= k;
  g.x1 *= k;
  g.y0 *= k;
  g.y1 *= k;
  return g;
}

float TrueTypeFont::LineHeight(float size) const {
  if (!regular_) return size;
  const Face& f = *regular_;
  return (f.ascent - f.descent + f.lineGap) * f.scale * size / kBakeSize;
}

float TrueTypeFont::Ascent(float size) const {
  if (!regular_) return size * 0.8f;
  return regular_->ascent * regular_->scale * size / kBakeSize;
}

}  // namespace ns
