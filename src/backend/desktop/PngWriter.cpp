/*
 * Checks an RGBA image, drops its alpha and has stb_image_write save it; the library is compiled
 * in here with static functions, so its names stay private.
 */
#include "backend/desktop/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "engine/core/Log.h"

namespace ns {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // Widening to size_t first keeps the product from overflowing int. A 2 by 2 image needs 16
  // bytes; extra bytes are ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    Log::Error("Screenshot " + path + " not written: no image");
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
    rgb[i * 3 + 0] = rgba[i * 4 + 0];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    Log::Error("Screenshot " + path + " could not be written");
    return false;
  }
  Log::Info("Screenshot written: " + path);
  return true;
}

}  // namespace ns
