/*
 * Paints textures on the CPU, one pixel at a time. Each painter rounds its requested size with
 * Pow2, opens a Canvas, hands Fill a function from (u, v) to a colour, and returns the canvas's
 * texture. Irregular detail comes from Fbm, which layers TileNoise, which blends hashed lattice
 * values. Nothing is kept between calls and no random state is used, so the result depends on the
 * size and the constants alone. Changing a seed, a period or a threshold therefore changes the
 * picture everywhere it is used.
 */
#include "content/gen/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace ns::content {
namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) { return NoiseHash(x, y, seed); }

float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
  // The low 24 bits fit a float exactly, so both 0 and 1 can come out.
  return float(Hash(x, y, seed) & 0xffffff) / float(0xffffff);
}

float Smooth(float t) { return t * t * (3.f - 2.f * t); }

// Sum of a few octaves of tiling noise, in [0, 1].
float Fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
  // Needs at least one octave, or the final division is 0 / 0. Four octaves add up to a norm of
  // 0.9375, and dividing by it brings the sum back to full range.
  float sum = 0, amp = 0.5f, norm = 0;
  int period = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    // Coordinates and period scale together, so each octave spans a whole number of cells over u =
    // 0..1 and still tiles. The seed step keeps octaves from repeating one another's lattice.
    sum += amp * ProceduralTextures::TileNoise(u * float(period), v * float(period), period,
                                               seed + uint32_t(o) * 77u);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

// Owns the texture while it is painted; the painters return the shared pointer, so the pixels
// outlive the canvas. Storage is four bytes per pixel, row by row.
struct Canvas {
  TexturePtr tex;
  explicit Canvas(const char* name, int w, int h) : tex(std::make_shared<Texture>()) {
    tex->name = name;
    tex->width = w;
    tex->height = h;
    tex->rgba.assign(size_t(w) * size_t(h) * 4, 255);
    tex->freeAfterUpload = true;
  }
  // Does no bounds check: x and y must lie inside the texture. Clamping comes before the cast
  // because a float outside the byte range has no defined conversion; adding 0.5 rounds to
  // nearest, so 0.5 becomes 128.
  void Set(int x, int y, float r, float g, float b, float a = 1.f) {
    uint8_t* p = &tex->rgba[(size_t(y) * size_t(tex->width) + size_t(x)) * 4];
    p[0] = uint8_t(std::clamp(r, 0.f, 1.f) * 255.f + 0.5f);
    p[1] = uint8_t(std::clamp(g, 0.f, 1.f) * 255.f + 0.5f);
    p[2] = uint8_t(std::clamp(b, 0.f, 1.f) * 255.f + 0.5f);
    p[3] = uint8_t(std::clamp(a, 0.f, 1.f) * 255.f + 0.5f);
  }
  template <class F>
  void Fill(F f) {
    const int w = tex->width, h = tex->height;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Starts as opaque black, so a painter that sets only three channels gets a solid pixel.
        float c[4] = {0, 0, 0, 1};
        // Samples at pixel centres: with a width of 256, u runs from about 0.002 to 0.998 and
        // never reaches 0 or 1.
        f((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h), c);
        Set(x, y, c[0], c[1], c[2], c[3]);
      }
  }
};

// Doubles from lo until size is reached, stopping at 4096: 100 with lo 16 gives 128, and zero or a
// negative size gives lo. The result is a power of two only if lo is one.
int Pow2(int size, int lo) {
  int s = lo;
  while (s < size && s < 4096) s *= 2;
  return s;
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// 5x7 block letters for the exit sign.
bool LetterPixel(char c, int col, int row) {
  static const char* E[7] = {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
  static const char* X[7] = {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"};
  static const char* I[7] = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"};
  static const char* T[7] = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
  const char** g = c == 'E' ? E : c == 'X' ? X : c == 'I' ? I : T;
  return g[row][col] == '#';
}

}  // namespace

float ProceduralTextures::TileNoise(float x, float y, int period, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const float tx = Smooth(x - fx), ty = Smooth(y - fy);
  // Folds lattice cells into 0..period-1, which makes the noise tile: with period 4, x = 3.5
  // blends cell 3 with cell 0. The remainder of a negative number is negative in C++, so -1 is
  // moved up to 3. The period must not be zero.
  auto wrap = [period](float v) {
    int i = int(v) % period;
    return uint32_t(i < 0 ? i + period : i);
  };
  const uint32_t x0 = wrap(fx), x1 = wrap(fx + 1), y0 = wrap(fy), y1 = wrap(fy + 1);
  const float a = Hash01(x0, y0, seed), b = Hash01(x1, y0, seed);
  const float c = Hash01(x0, y1, seed), d = Hash01(x1, y1, seed);
  return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

TexturePtr ProceduralTextures::Wallpaper(int size) {
  size = Pow2(size, 16);
  Canvas cv("Wallpaper", size, size);
  cv.Fill([](float u, float v, float* c) {
    // Two stripe widths and a faint diamond motif, like cheap office wallpaper.
    const float stripe = std::fabs(std::sin(u * Mathf::PI * 8.f));
    // Both sine waves fit a whole number of humps across u, 8 and 32, so the stripes meet at the
    // texture's edge.
    const float fine = std::fabs(std::sin(u * Mathf::PI * 32.f));
    const float du = std::fabs(std::fmod(u * 4.f, 1.f) - 0.5f),
                dv = std::fabs(std::fmod(v * 4.f, 1.f) - 0.5f);
    // du + dv is the diamond-shaped distance from the centre of one of 4 x 4 cells; keeping only
    // 0.16 to 0.22 leaves an outline.
    const float diamond = (du + dv) < 0.22f && (du + dv) > 0.16f ? 1.f : 0.f;
    const float grime = Fbm(u, v, 4, 4, 11);
    // Blotches rather than a band: the texture repeats up the wall too, and a band would seam.
    const float damp = std::clamp((Fbm(u, v, 2, 3, 12) - 0.6f) * 3.f, 0.f, 1.f);
    float base =
        0.86f - 0.06f * stripe - 0.03f * fine - 0.07f * diamond - 0.18f * grime - 0.15f * damp;
    c[0] = base * 0.93f;
    c[1] = base * 0.84f;
    c[2] = base * 0.48f;
  });
  return cv.tex;
}

TexturePtr ProceduralTextures::Carpet(int size) {
  size = Pow2(size, 16);
  Canvas cv("Carpet", size, size);
  const int n = size;
  cv.Fill([n](float u, float v, float* c) {
    // Multiplying by n undoes the division in Fill and gives x + 0.5, which truncates to the pixel
    // index; each pixel gets its own unsmoothed value.
    const float fibre = Hash01(uint32_t(u * float(n)), uint32_t(v * float(n)), 21);
    const float mottle = Fbm(u, v, 4, 4, 22);
    // Noise below 0.55 leaves no stain and 0.75 or more a full one; 0.65 gives half.
    const float stain = std::clamp((Fbm(u, v, 2, 3, 23) - 0.55f) * 5.f, 0.f, 1.f);
    const float base = 0.5f + 0.12f * fibre + 0.25f * mottle - 0.25f * stain;
    c[0] = base * 0.55f;
    c[1] = base * 0.42f;
    c[2] = base * 0.26f;
  });
  return cv.tex;
}

TexturePtr ProceduralTextures::CeilingTile(int size) {
  size = Pow2(size, 16);
  Canvas cv("CeilingTile", size, size);
  const int n = size;
  cv.Fill([n](float u, float v, float* c) {
    const float edge = std::min(std::min(u, 1.f - u), std::min(v, 1.f - v));
    const float seam = edge < 0.025f ? 0.55f : (edge < 0.05f ? 0.85f : 1.f);
    // About 7% of pixels exceed the threshold and are darkened slightly.
    const float pits =
        Hash01(uint32_t(u * float(n)), uint32_t(v * float(n)), 31) > 0.93f ? 0.9f : 1.f;
    const float stain = 1.f - 0.25f * std::clamp((Fbm(u, v, 2, 3, 32) - 0.6f) * 4.f, 0.f, 1.f);
    const float b = 0.86f * seam * pits * stain;
    c[0] = b;
    c[1] = b * 0.97f;
    c[2] = b * 0.88f;
  });
  return cv.tex;
}

TexturePtr ProceduralTextures::FluorescentPanel(int size) {
  size = Pow2(size, 16);
  Canvas cv("FluorescentPanel", size, size);
  cv.Fill([](float u, float v, float* c) {
    const float edge = std::min(std::min(u, 1.f - u), std::min(v, 1.f - v));
    if (edge < 0.06f) {
      c[0] = c[1] = c[2] = 0.7f;
      return;
    }
    const float grid =
        (std::fmod(u * 12.f, 1.f) < 0.08f || std::fmod(v * 6.f, 1.f) < 0.08f) ? 0.9f : 1.f;
    // Brighter in the middle, where the tubes are behind the diffuser.
    const float tubes = 0.9f + 0.1f * std::fabs(std::sin(v * Mathf::PI * 2.f));
    c[0] = 1.f * grid * tubes;
    c[1] = 0.99f * grid * tubes;
    c[2] = 0.92f * grid * tubes;
  });
  return cv.tex;
}

TexturePtr ProceduralTextures::LeverMetal(int size) {
  size = Pow2(size, 16);
  Canvas cv("LeverMetal", size, size);
  cv.Fill([](float u, float v, float* c) {
    const float rust = std::clamp((Fbm(u, v, 4, 4, 41) - 0.5f) * 3.f, 0.f, 1.f);
    const float scratch = std::fabs(std::sin((u * 3.f + v * 40.f))) > 0.995f ? 0.2f : 0.f;
    c[0] = Mix(0.55f, 0.35f, rust) + scratch;
    c[1] = Mix(0.12f, 0.2f, rust) + scratch;
    c[2] = Mix(0.1f, 0.1f, rust) + scratch;
  });
  return cv.tex;
}

TexturePtr ProceduralTextures::ExitDoor(int size) {
  size = Pow2(size, 64);
  Canvas cv("ExitDoor", size, size);
  // The level paints the sign in other languages over a copy of this picture.
  cv.tex->freeAfterUpload = false;
  cv.Fill([](float u, float v, float* c) {
    // v = 0 is the top row. The top eighth is the lit sign, the rest the door leaf.
    if (v < 0.14f) {
      // Maps the lettering box, u 0.18..0.82 and v 0.025..0.115, to 0..1 on both axes.
      const float su = (u - 0.18f) / 0.64f, sv = (v - 0.025f) / 0.09f;
      bool lit = false;
      if (su >= 0 && su < 1 && sv >= 0 && sv < 1) {
        const int letter = int(su * 4.f);
        const float lu = su * 4.f - float(letter);
        // Six columns per letter, the sixth being the gap; the col < 5 test must come before
        // LetterPixel, whose rows hold five. At u = 0.41, v = 0.07, su is about 0.36, giving
        // letter 1 (X), col 2, row 3: lit.
        const int col = int(lu * 6.f), row = int(sv * 7.f);
        lit = col < 5 && LetterPixel("EXIT"[letter], col, row);
      }
      if (lit) {
        c[0] = 0.85f;
        c[1] = 1.f;
        c[2] = 0.85f;
      } else {
        c[0] = 0.05f;
        c[1] = 0.55f;
        c[2] = 0.18f;
      }
      return;
    }
    const float panel = (std::fabs(u - 0.5f) < 0.36f && v > 0.22f && v < 0.92f) ? 1.f : 0.f;
    const float inset = panel > 0 && (std::fabs(std::fabs(u - 0.5f) - 0.36f) < 0.01f) ? 0.7f : 1.f;
    const float handle = (std::fabs(u - 0.82f) < 0.03f && std::fabs(v - 0.58f) < 0.05f) ? 1.f : 0.f;
    const float dirt = Fbm(u, v, 4, 4, 51);
    float b = (0.42f + 0.05f * panel) * inset * (0.8f + 0.25f * dirt);
    // Replaces the shaded value, so dirt and panel lines don't show on the handle.
    if (handle > 0) b = 0.75f;
    c[0] = b * 0.95f;
    c[1] = b;
    c[2] = b * 1.02f;
  });
  return cv.tex;
}

TexturePtr ProceduralTextures::CabinetMetal(int size) {
  size = Pow2(size, 16);
  Canvas cv("CabinetMetal", size, size);
  cv.Fill([](float u, float v, float* c) {
    const bool vent =
        u > 0.3f && u < 0.7f && v > 0.08f && v < 0.28f && std::fmod(v * 60.f, 1.f) < 0.45f;
    const float dent = Fbm(u, v, 4, 3, 61);
    const float edge = std::min(std::min(u, 1.f - u), std::min(v, 1.f - v)) < 0.03f ? 0.75f : 1.f;
    float b = (0.4f + 0.15f * dent) * edge * (vent ? 0.15f : 1.f);
    c[0] = b * 0.8f;
    c[1] = b * 0.9f;
    c[2] = b * 0.82f;
  });
  return cv.tex;
}

TexturePtr ProceduralTextures::SmilerFace(int size) {
  size = Pow2(size, 32);
  Canvas cv("SmilerFace", size, size);
  cv.Fill([](float u, float v, float* c) {
    // Two slanted almond eyes and a wide crescent of teeth; everything else transparent.
    auto eye = [](float u, float v, float cx) {
      // Ellipse distance, below 1 inside the eye. The slope changes sign with cx, so the two eyes
      // mirror each other.
      const float dx = (u - cx) / 0.11f,
                  dy = (v - 0.33f + (u - cx) * (cx < 0.5f ? 0.35f : -0.35f)) / 0.05f;
      return dx * dx + dy * dy;
    };
    const float e = std::min(eye(u, v, 0.3f), eye(u, v, 0.7f));
    const float dx = (u - 0.5f) / 0.42f;
    // The curves are 0.14 apart at the centre and cross where dx * dx = 0.7, so the mouth tapers
    // to points at |dx| of about 0.84.
    const float mouthTop = 0.58f + 0.16f * dx * dx,
                mouthBottom = 0.62f + 0.06f * dx * dx + 0.1f * (1.f - dx * dx);
    const bool inMouth = std::fabs(dx) < 1.f && v > mouthTop && v < mouthBottom;
    if (e < 1.f) {
      const float glow = 1.f - e;
      c[0] = c[1] = c[2] = 0.85f + 0.15f * glow;
      c[3] = 1.f;
    } else if (e < 2.2f) {
      c[0] = c[1] = c[2] = 1.f;
      // Alpha falls from 0.5 at the eye's rim to 0 at e = 2.2, so the halo ends without a visible
      // edge.
      c[3] = (2.2f - e) / 1.2f * 0.5f;  // soft halo
    } else if (inMouth) {
      const float tooth = std::fmod((u - 0.08f) * 36.f, 1.f);
      const float gap = tooth < 0.12f ? 0.35f : 1.f;
      const float mid = std::fabs(v - (mouthTop + mouthBottom) * 0.5f) < 0.004f ? 0.4f : 1.f;
      c[0] = c[1] = 0.95f * gap * mid;
      c[2] = 0.85f * gap * mid;
      c[3] = 1.f;
    } else {
      c[0] = c[1] = c[2] = 0.f;
      c[3] = 0.f;
    }
  });
  cv.tex->repeat = false;
  return cv.tex;
}

TexturePtr ProceduralTextures::Concrete(int size) {
  size = Pow2(size, 16);
  Canvas cv("Concrete", size, size);
  cv.Fill([](float u, float v, float* c) {
    const float b = 0.55f + 0.2f * Fbm(u, v, 8, 4, 71);
    c[0] = b * 0.95f;
    c[1] = b * 0.9f;
    c[2] = b * 0.78f;
  });
  return cv.tex;
}

TexturePtr ProceduralTextures::VentSlits(int size) {
  size = Pow2(size, 16);
  Canvas cv("VentSlits", size, size);
  cv.Fill([](float u, float v, float* c) {
    const float slit = std::fmod(v * 6.f, 1.f);
    const float edge = std::min(u, 1.f - u) * 8.f;
    // Colour is set even where alpha is 0, so filtering across a slit's edge doesn't pull in
    // black.
    c[0] = 1.f;
    c[1] = 0.9f;
    c[2] = 0.65f;
    c[3] = (slit > 0.35f && slit < 0.65f) ? std::clamp(edge, 0.f, 1.f) * 0.8f : 0.f;
  });
  cv.tex->repeat = false;
  return cv.tex;
}

TexturePtr ProceduralTextures::BlobShadow(int size) {
  size = Pow2(size, 16);
  Canvas cv("BlobShadow", size, size);
  cv.Fill([](float u, float v, float* c) {
    const float dx = u * 2 - 1, dy = v * 2 - 1;
    const float r = std::sqrt(dx * dx + dy * dy);
    c[0] = c[1] = c[2] = 0;
    // Clamp before squaring: in the corners 1 - r is negative and its square would bring the
    // shadow back. The factor 1.5 saturates the core out to r of about 0.18; at r = 0.5 alpha is
    // 0.375.
    c[3] = std::clamp(1.f - r, 0.f, 1.f) * std::clamp(1.f - r, 0.f, 1.f) * 1.5f;
  });
  cv.tex->repeat = false;
  return cv.tex;
}

}  // namespace ns::content
