/*
 * Paints textures by code, one RGBA pixel at a time: overlays shaped by alpha, channel snow, and
 * signs and notes lettered in a 5x7 block font. Text runs from UTF-8 through Codepoints to Letter,
 * whose rows are then drawn as hard cells by BlockWord or as soft round dabs by PaintNote. Most
 * textures are filled before they are returned, but Snow only stores a paint callback, and Note
 * both stores one and runs it. Noise is hashed from positions and a seed, so no random state is
 * carried between calls and a repaint gives the same picture.
 */
#include "content/gen/EffectsTextures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/gen/ProceduralTextures.h"

namespace ns::content {
namespace {

// Each input is multiplied by its own odd constant, so (x, y) and (y, x) do not simply cancel to
// the same value. The shifts then bring high bits down, because a multiplication only spreads
// information upwards. Unsigned overflow wraps and is relied on.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x9e3779b1u ^ y * 0x85ebca77u ^ seed * 0xc2b2ae3du;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}
// Keeps the low 24 bits, which a float holds exactly, so the result runs from 0 to 1 with both
// ends possible.
float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
  return float(Hash(x, y, seed) & 0xffffff) / float(0xffffff);
}

// Every byte starts at 255, which is opaque white. The sizes are widened before they are
// multiplied, so the product is not formed in int.
TexturePtr Blank(const char* name, int w, int h) {
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = w;
  t->height = h;
  t->rgba.assign(size_t(w) * size_t(h) * 4, 255);
  return t;
}

// Does no bounds check: x and y must lie inside the texture and rgba must already be sized.
// Channels are clamped and then rounded, so 0.5 becomes 127.5 + 0.5 = 128.
void Put(Texture& t, int x, int y, float r, float g, float b, float a = 1) {
  uint8_t* p = &t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
  const float c[4] = {r, g, b, a};
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(std::clamp(c[i], 0.f, 1.f) * 255.f + 0.5f);
}

// Needs e0 and e1 to differ, or it divides by zero. The curve is flat at both ends; callers take 1
// minus it for a falling edge.
float Smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

using Rows = const char* const[7];

// Block capitals, 5 columns by 7 rows. Cyrillic letters that look like Latin ones share them.
const std::map<uint32_t, const char* const*>& Letters() {
  // The glyphs are static because the map below stores pointers to them. Each row must be five
  // characters long, since the painters index columns 0 to 4 without checking.
  static Rows A = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
  static Rows B = {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."};
  static Rows C = {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."};
  static Rows D = {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."};
  static Rows E = {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
  static Rows F = {"#####", "#....", "#....", "####.", "#....", "#....", "#...."};
  static Rows G = {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."};
  static Rows H = {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
  static Rows I = {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."};
  static Rows J = {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."};
  static Rows K = {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"};
  static Rows L = {"#....", "#....", "#....", "#....", "#....", "#....", "#####"};
  static Rows M = {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"};
  static Rows N = {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"};
  static Rows O = {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
  static Rows P = {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."};
  static Rows Q = {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"};
  static Rows R = {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};
  static Rows S = {".####", "#....", "#....", ".###.", "....#", "....#", "####."};
  static Rows T = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
  static Rows U = {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
  static Rows V = {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."};
  static Rows W = {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."};
  static Rows X = {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"};
  static Rows Y = {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."};
  static Rows Z = {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"};
  static Rows dot = {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."};
  static Rows comma = {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."};
  static Rows bang = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
  static Rows quest = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
  static Rows apos = {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."};
  static Rows dash = {".....", ".....", ".....", ".###.", ".....", ".....", "....."};
  static Rows Be = {"#####", "#....", "#....", "####.", "#...#", "#...#", "####."};
  static Rows Ge = {"#####", "#....", "#....", "#....", "#....", "#....", "#...."};
  static Rows De = {"..##.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", "#####", "#...#"};
  static Rows Zhe = {"#.#.#", "#.#.#", ".###.", "..#..", ".###.", "#.#.#", "#.#.#"};
  static Rows Ze = {".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."};
  static Rows Ii = {"#...#", "#...#", "#..##", "#.#.#", "##..#", "#...#", "#...#"};
  static Rows Ij = {".#.#.", "..#..", "#...#", "#..##", "#.#.#", "##..#", "#...#"};
  static Rows El = {"..###", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", "#...#"};
  static Rows Pe = {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#"};
  static Rows Uu = {"#...#", "#...#", "#...#", ".####", "....#", "#...#", ".###."};
  static Rows Ef = {"..#..", ".###.", "#.#.#", "#.#.#", "#.#.#", ".###.", "..#.."};
  static Rows Tse = {"#..#.", "#..#.", "#..#.", "#..#.", "#..#.", "#####", "....#"};
  static Rows Che = {"#...#", "#...#", "#...#", ".####", "....#", "....#", "....#"};
  static Rows Sha = {"#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#####"};
  static Rows Shcha = {"#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#####", "....#"};
  static Rows Hard = {"##...", ".#...", ".#...", ".###.", ".#..#", ".#..#", ".###."};
  static Rows Yery = {"#...#", "#...#", "#...#", "###.#", "#.#.#", "#.#.#", "###.#"};
  static Rows Soft = {"#....", "#....", "#....", "####.", "#...#", "#...#", "####."};
  static Rows Ee = {".###.", "#...#", "....#", "..###", "....#", "#...#", ".###."};
  static Rows Yu = {"#..#.", "#.#.#", "#.#.#", "###.#", "#.#.#", "#.#.#", "#..#."};
  static Rows Ya = {".####", "#...#", "#...#", ".####", "..#.#", ".#..#", "#...#"};
  // Built on the first call and then shared. Only capitals are keys, so a lookup has to fold case
  // first, as Letter does.
  static const std::map<uint32_t, const char* const*> m = {
      {'A', A},      {'B', B},      {'C', C},     {'D', D},     {'E', E},       {'F', F},
      {'G', G},      {'H', H},      {'I', I},     {'J', J},     {'K', K},       {'L', L},
      {'M', M},      {'N', N},      {'O', O},     {'P', P},     {'Q', Q},       {'R', R},
      {'S', S},      {'T', T},      {'U', U},     {'V', V},     {'W', W},       {'X', X},
      {'Y', Y},      {'Z', Z},      {'.', dot},   {',', comma}, {'!', bang},    {'?', quest},
      {'\'', apos},  {'-', dash},   {0x410, A},   {0x411, Be},  {0x412, B},     {0x413, Ge},
      {0x414, De},   {0x415, E},    {0x401, E},   {0x416, Zhe}, {0x417, Ze},    {0x418, Ii},
      {0x419, Ij},   {0x41A, K},    {0x41B, El},  {0x41C, M},   {0x41D, H},     {0x41E, O},
      {0x41F, Pe},   {0x420, P},    {0x421, C},   {0x422, T},   {0x423, Uu},    {0x424, Ef},
      {0x425, X},    {0x426, Tse},  {0x427, Che}, {0x428, Sha}, {0x429, Shcha}, {0x42A, Hard},
      {0x42B, Yery}, {0x42C, Soft}, {0x42D, Ee},  {0x42E, Yu},  {0x42F, Ya}};
  return m;
}

}  // namespace

// Lower case is folded by fixed offsets: 0x436 minus 0x20 is 0x416, which finds Zhe. The letter
// 0x451 lies outside the main run and needs its own step to 0x401. A space has no entry and gives
// null, which the painters treat as an empty cell that still takes up width.
const char* const* EffectsTextures::Letter(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
  if (cp >= 0x430 && cp <= 0x44F) cp -= 0x20;  // Cyrillic lower case
  if (cp == 0x451) cp = 0x401;
  auto it = Letters().find(cp);
  return it == Letters().end() ? nullptr : it->second;
}

// Decodes UTF-8 without ever failing: what cannot be decoded becomes U+FFFD, which has no glyph
// and so shows as a gap.
std::vector<uint32_t> EffectsTextures::Codepoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes that the lead byte announces, or -1 when the byte cannot
    // start a sequence.
    int n = c < 0x80             ? 0
            : (c & 0xE0) == 0xC0 ? 1
            : (c & 0xF0) == 0xE0 ? 2
            : (c & 0xF8) == 0xF0 ? 3
                                 : -1;
    // Index i + n is the last byte of the sequence, so it must be below the size before the loop
    // reads it. A lone 0xD0 at the end has n = 1 and fails here. Moving on by a single byte lets
    // decoding pick up again at the next one.
    if (n < 0 || (n > 0 && i + size_t(n) >= s.size())) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for n = 1, 2 or 3. For
    // the bytes D0 96 this gives 0x10, and the loop then makes (0x10 << 6) | 0x16 = 0x416.
    uint32_t cp = n == 0 ? c : c & (0x3F >> n);
    bool ok = true;
    for (int k = 1; k <= n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // A sequence with a bad continuation byte yields one replacement for its whole announced
    // length, not one for each byte.
    out.push_back(ok ? cp : 0xFFFD);
    i += size_t(n) + 1;
  }
  return out;
}

TexturePtr EffectsTextures::Vignette(int size) {
  TexturePtr t = Blank("Vignette", size, size);
  t->repeat = false;
  // Only ever magnified over the whole screen: no mip levels to choose between per pixel.
  t->mipmaps = false;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres, mapped to -1..1, so the picture is symmetric for even and odd
      // sizes alike.
      const float u = (float(x) + 0.5f) / float(size) * 2 - 1,
                  v = (float(y) + 0.5f) / float(size) * 2 - 1;
      // Dividing by the square root of two puts r = 1 at the corners; the middle of each side is
      // then at about 0.71.
      const float r = std::sqrt(u * u + v * v) / 1.41421356f;
      // Clear over most of the picture, closing in from the corners.
      const float a = Smoothstep(0.3f, 1.f, r);
      // Mixes 60% of a second S-curve with 40% of the plain value, which thins the faint part: a =
      // 0.25 becomes about 0.19, while 0.5 and 1 stay as they are.
      Put(*t, x, y, 1, 1, 1, a * a * (3 - 2 * a) * 0.6f + a * 0.4f);
    }
  return t;
}

TexturePtr EffectsTextures::Dot(int size) {
  TexturePtr t = Blank("Dot", size, size);
  t->repeat = false;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / float(size) * 2 - 1,
                  v = (float(y) + 0.5f) / float(size) * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      // Alpha climbs from 0 at the rim to 1 over two pixels whatever the size, which smooths the
      // edge. At size 64 the factor is 16, so it is full from r = 0.9375 inwards, and 0.0625 of a
      // 32 pixel radius is 2 pixels.
      Put(*t, x, y, 1, 1, 1, std::clamp((1 - r) * float(size) * 0.25f, 0.f, 1.f));
    }
  return t;
}

// Returns a texture with its size and flags set but no pixels; rgba stays empty until paint is
// run. The callback holds the seed by value, so it does not depend on this call's locals.
TexturePtr EffectsTextures::Snow(int w, int h, uint32_t seed) {
  auto t = std::make_shared<Texture>();
  t->name = "Snow";
  t->width = w;
  t->height = h;
  t->mipmaps = false;
  t->repeat = false;
  t->filterNearest = true;
  // Only a dead channel shows it, and most runs never see one.
  t->paint = [seed](Texture& out) {
    // The size is read from the texture being painted, not captured, so the buffer matches the
    // width that Put uses for its indexing.
    const int w = out.width, h = out.height;
    out.rgba.assign(size_t(w) * size_t(h) * 4, 255);
    for (int y = 0; y < h; ++y) {
      // Whole lines run a little brighter or darker, as on a detuned set.
      const float line = 0.75f + 0.5f * Hash01(uint32_t(y), 7u, seed);
      for (int x = 0; x < w; ++x) {
        // Squaring the noise favours dark grains with few bright ones: n = 0.5 on a line of
        // strength 1 gives 0.25 * 0.8 = 0.2. The clamp is needed because a bright line can reach
        // 1.25.
        const float n = Hash01(uint32_t(x), uint32_t(y), seed);
        const float g = std::clamp(n * n * line, 0.f, 1.f) * 0.8f;
        Put(out, x, y, g, g, g * 1.05f, 1);
      }
    }
  };
  return t;
}

TexturePtr EffectsTextures::MarkArrow(int size) {
  TexturePtr t = Blank("MarkArrow", size, size);
  t->repeat = false;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / float(size) - 0.5f;  // -0.5 .. 0.5
      const float v = (float(y) + 0.5f) / float(size);         // 0 top .. 1 bottom
      // A chevron pointing down: two thick strokes meeting at the bottom.
      const float centreV = 0.3f + (0.5f - std::fabs(u)) * 0.9f;
      // Measured straight up and down, not across the stroke. The centre line is at v = 0.75 in
      // the middle and rises to 0.3 at the sides, which puts the tip at the bottom.
      const float stroke = std::fabs(v - centreV);
      const float body = 1 - Smoothstep(0.07f, 0.11f, stroke);
      // Fades the arms out between 0.38 and 0.44 from the middle, before the picture's side edges
      // at 0.5, so that they are not cut off hard.
      const float inside = 1 - Smoothstep(0.38f, 0.44f, std::fabs(u));
      // A faint halo beyond the stroke: 0.35 on the centre line, about 0.19 at a distance of 0.1.
      // Body and halo together can pass 1, hence the clamp below.
      const float glow = std::exp(-stroke * stroke * 60.f) * 0.35f;
      Put(*t, x, y, 1, 1, 1, std::clamp((body + glow) * inside, 0.f, 1.f));
    }
  return t;
}

namespace {

// Lights the block letters of `word` inside the rectangle (x0, y0, w, h), leaving the rest.
template <class Lit>
void BlockWord(const std::vector<uint32_t>& word, int x0, int y0, int w, int h, Lit lit) {
  // An empty word would make the cell width a division by zero.
  if (word.empty() || w <= 0 || h <= 0) return;
  const float cell = float(w) / float(word.size());
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const float su = (float(x - x0) + 0.5f) / cell;
      // The clamp keeps rounding at the right edge from indexing past the last letter.
      const int k = std::min(int(su), int(word.size()) - 1);
      // Each letter gets six columns, the sixth being the gap. With three letters in 60 pixels a
      // cell is 20 wide, so pixel 25 gives su = 1.275: letter 1, column int(1.65) = 1.
      const int col = int((su - float(k)) * 6.f),
                row = int((float(y - y0) + 0.5f) / float(h) * 7.f);
      const char* const* g = EffectsTextures::Letter(word[size_t(k)]);
      // The callback is run for unlit pixels too, with false. The order of the tests matters: a
      // missing glyph and the gap column must be ruled out before the row is indexed.
      lit(x, y, g && col < 5 && row < 7 && g[row][col] == '#');
    }
}

}  // namespace

// Works on a full copy, so the source door is left unchanged. The source must still hold its
// pixels, because Put writes straight into the copied buffer.
TexturePtr EffectsTextures::RelabelExitDoor(const Texture& door, const std::string& word) {
  auto t = std::make_shared<Texture>(door);
  t->name = door.name + "_" + word;
  // The copy also took over the source's version number; it starts a count of its own here.
  t->version = 1;
  t->freeAfterUpload = true;
  const int size = t->width;
  // The lit sign is the top band of the door's picture (row 0 is the top).
  const int bandH = int(float(t->height) * 0.14f);
  const std::vector<uint32_t> cps = Codepoints(word);
  // Covers the old sign completely first, or its letters would show between the new ones.
  for (int y = 0; y < bandH; ++y)
    for (int x = 0; x < size; ++x) Put(*t, x, y, 0.05f, 0.55f, 0.18f);
  const float perLetter = 0.16f;
  // Letters take 16% of the width each until the word reaches 76%. Four letters use 64%; five
  // would need 80%, so they are squeezed to fit while their height stays the same. An empty word
  // gives zero width and leaves a plain green band.
  const int w = int(float(size) * std::min(0.76f, perLetter * float(cps.size())));
  const int x0 = (size - w) / 2, y0 = int(float(t->height) * 0.025f);
  const int h = int(float(t->height) * 0.09f);
  BlockWord(cps, x0, y0, w, h, [&](int x, int y, bool on) {
    if (on) Put(*t, x, y, 0.85f, 1.f, 0.85f);
  });
  return t;
}

namespace {

// Works in three passes: paper, then ink coverage in a buffer of its own, then the ink blended
// over the paper. The sheet is taken to be square, with width used for both sides.
void PaintNote(Texture& out, const std::vector<std::string>& lines, uint32_t seed) {
  const int size = out.width;
  out.rgba.assign(size_t(size) * size_t(size) * 4, 255);
  const float fs = float(size);
  // Yellowed paper, damp at the edges, with faint ruled lines.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / fs, v = (float(y) + 0.5f) / fs;
      const float n = ProceduralTextures::TileNoise(u * 8.f, v * 8.f, 8, seed) * 0.6f +
                      ProceduralTextures::TileNoise(u * 32.f, v * 32.f, 32, seed + 1) * 0.4f;
      // Distance to the nearest side, from 0 at the border to 0.5 in the middle; the stain fades
      // out by 0.12.
      const float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
      const float stain = 1 - 0.25f * (1 - Smoothstep(0.f, 0.12f, edge)) - 0.08f * n;
      const float ruled = std::fmod(v * 10.f, 1.f) < 0.03f ? 0.9f : 1.f;
      // Blue is left out of the ruling, so the ruled lines turn bluish instead of grey.
      Put(out, x, y, 0.86f * stain * ruled, 0.8f * stain * ruled, 0.62f * stain, 1);
    }
  // Marker writing: each pixel of a block letter is a round dab, the letters wobble a little.
  const int n = int(lines.size());
  // No lines leaves blank paper, and also avoids dividing by n below.
  if (n == 0) return;
  // Starts at 1 so that lines which are all empty do not divide by zero.
  size_t longest = 1;
  std::vector<std::vector<uint32_t>> cps;
  for (const std::string& l : lines) {
    cps.push_back(EffectsTextures::Codepoints(l));
    longest = std::max(longest, cps.back().size());
  }
  const float margin = fs * 0.08f;
  // The side of one letter dot: six per letter across and ten per line down, whichever fit is
  // tighter. At size 256 the usable width is about 215, so 12 letters in 4 lines give min(215 /
  // 72, 215 / 40), about 3 pixels.
  const float px =
      std::min((fs - 2 * margin) / (float(longest) * 6.f), (fs - 2 * margin) / (float(n) * 10.f));
  const float lineH = px * 10.f;
  // The added 1.5 dots centre the seven glyph rows within the ten of a line.
  const float top = (fs - lineH * float(n)) * 0.5f + px * 1.5f;
  // More than half a dot, so neighbouring dabs overlap and join into strokes.
  const float radius = px * 0.75f;
  std::vector<float> ink(size_t(size) * size_t(size), 0.f);
  for (int li = 0; li < n; ++li) {
    const auto& word = cps[size_t(li)];
    const float left = (fs - float(word.size()) * 6.f * px) * 0.5f;
    for (size_t k = 0; k < word.size(); ++k) {
      const char* const* g = EffectsTextures::Letter(word[k]);
      if (!g) continue;
      // Shifts a letter by up to 0.4 of a dot sideways and 0.6 up or down. The second hash uses
      // another seed so that the two shifts are not tied together.
      const float jx = (Hash01(uint32_t(k), uint32_t(li), seed) - 0.5f) * px * 0.8f;
      const float jy = (Hash01(uint32_t(k), uint32_t(li), seed + 9) - 0.5f) * px * 1.2f;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
          if (g[row][col] != '#') continue;
          // Rows lean to the right, as a hurried hand writes.
          const float cx =
              left + (float(k) * 6.f + float(col) + 0.5f) * px + jx + float(6 - row) * px * 0.12f;
          const float cy = top + float(li) * lineH + (float(row) + 0.5f) * px + jy;
          // Only the dab's surroundings are visited, clipped to the sheet so that the ink index
          // stays in range.
          const int xa = std::max(0, int(cx - radius - 1)),
                    xb = std::min(size - 1, int(cx + radius + 1));
          const int ya = std::max(0, int(cy - radius - 1)),
                    yb = std::min(size - 1, int(cy + radius + 1));
          for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) {
              const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
              float& a = ink[size_t(y) * size_t(size) + size_t(x)];
              // Takes the maximum instead of a sum, so overlapping dabs do not build up a darker
              // seam.
              a = std::max(a, 1 - Smoothstep(radius - 0.8f, radius + 0.6f, d));
            }
        }
    }
  }
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float a = ink[size_t(y) * size_t(size) + size_t(x)];
      if (a <= 0) continue;
      uint8_t* p = &out.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      // Coverage varies between 85% and 100% from pixel to pixel, letting a little paper through
      // as uneven ink would.
      const float wet = 0.85f + 0.15f * Hash01(uint32_t(x), uint32_t(y), seed + 3);
      const float inkC[3] = {0.12f, 0.1f, 0.14f};
      // Blends from the paper already in the buffer towards the ink colour, so the paper pass must
      // come first. Alpha is not touched and stays opaque.
      for (int i = 0; i < 3; ++i)
        p[i] = uint8_t(
            std::clamp(float(p[i]) / 255.f * (1 - a * wet) + inkC[i] * a * wet, 0.f, 1.f) * 255.f +
            0.5f);
    }
}

}  // namespace

TexturePtr EffectsTextures::Note(const std::vector<std::string>& lines, uint32_t seed, int size) {
  auto t = std::make_shared<Texture>();
  t->name = "Note";
  t->width = t->height = size;
  t->freeAfterUpload = true;
  // Painted now, and again should the pixels be put away and the note come back into use.
  t->paint = [lines, seed](Texture& out) { PaintNote(out, lines, seed); };
  // Width and height must be set by now, since PaintNote takes its size from the texture. The
  // callback owns copies of the lines and the seed and is handed the texture as an argument, so it
  // holds no shared pointer back to its owner.
  t->paint(*t);
  return t;
}

}  // namespace ns::content
