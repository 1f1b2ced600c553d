#pragma once
#include <vector>

namespace ns {

// What the tape look does to a whole line of the picture: the line's sideways shift (in texture
// coordinates, whole pixels), its brightness (scanline and tracking band) and the hash that
// decides whether a tracking tear runs along it. Worked out once a line on the CPU instead of
// once a pixel in the image pass, where the sines and the exponential cost a software
// rasteriser more than the rest of the pass.
struct VhsRows {
  static constexpr int kStride = 4;  // shift, gain, tear hash, unused
  // Lines are laid out kPerRow to a texture row (a tall screen is taller than the smallest
  // texture size GL ES 3 promises).
  static constexpr int kPerRow = 256;
  std::vector<float> data;  // kStride floats a line, bottom line first, padded to whole rows

  static int TextureRows(int height) { return (height + kPerRow - 1) / kPerRow; }

  // True when the lines changed since the last Fill (nothing to upload otherwise).
  bool Fill(int width, int height, float time, float distortion);

  // The image pass's hash, bit for bit on the same float operations.
  static float Hash(float x, float y);

 private:
  int width_ = 0, height_ = 0;
  bool still_ = false;  // filled without distortion: the lines do not move
};

}  // namespace ns
