/*
 * Fills a per-line table of floats from time, distortion and a hash, and remembers the last size
 * and stillness so that a repeated undistorted call can leave the table alone.
 */
#include "backend/desktop/VhsRows.h"

#include <cmath>

namespace ns {

namespace {
float Fract(float v) { return v - std::floor(v); }
}  // namespace

float VhsRows::Hash(float x, float y) {
  float q0 = Fract(x * 0.1031f), q1 = Fract(y * 0.1031f), q2 = Fract(x * 0.1031f);
  const float d = q0 * (q1 + 33.33f) + q1 * (q2 + 33.33f) + q2 * (q0 + 33.33f);
  q0 += d, q1 += d, q2 += d;
  return Fract((q0 + q1) * q2);
}

bool VhsRows::Fill(int width, int height, float time, float distortion) {
  const bool still = distortion == 0.f;
  if (still && still_ && width == width_ && height == height_) return false;
  width_ = width, height_ = height, still_ = still;
  // At height 1080 this is 5 texture rows, room for 1280 lines; the spare 200 stay zero.
  data.assign(static_cast<size_t>(TextureRows(height)) * kPerRow * kStride, 0.f);
  const float t = time, k = distortion * 5.f;
  const float texelX = 1.f / float(width);
  const float band = Fract(t * 0.06f);
  const float jitterT = std::floor(t * 24.f), tearT = std::floor(t * 30.f);
  for (int r = 0; r < height; ++r) {
    const float y = (float(r) + 0.5f) / float(height);
    const float sway =
        (std::sin(y * 9.f + t * 1.7f) + 0.5f * std::sin(y * 37.f - t * 3.3f)) * 0.0015f;
    const float bd = (y - band) * 30.f;
    const float inBand = std::exp(-bd * bd);
    const float jitter = Hash(float(r), jitterT) - 0.5f;
    float* row = &data[static_cast<size_t>(r) * kStride];
    // Rounds to whole pixels: at width 640 an offset of 0.004 is 2.56 pixels, which becomes 3 and
    // is stored as 3/640.
    row[0] = std::floor((sway + inBand * (0.006f + 0.004f * jitter)) * k / texelX + 0.5f) * texelX;
    // The scanline term stays as the pass always had it: at pixel centres it is flat.
    const float scan = 0.93f + 0.07f * std::cos((float(r) + 0.5f) * 3.14159265f);
    row[1] = scan * (1.f - inBand * 0.08f * k);
    // Lines in the same 1/140 of the height share one hash, 8 lines together at height 1120.
    row[2] = Hash(std::floor(y * 140.f), tearT);
  }
  return true;
}

}  // namespace ns
