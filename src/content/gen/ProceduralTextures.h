#pragma once
#include <cstdint>

#include "engine/render/Render.h"

namespace ns::content {

// The integer hash behind every generated texture's noise: the same cell and seed give the
// same value on every platform.
inline uint32_t NoiseHash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// The level's textures, painted by code at start-up. Every function is deterministic: the same
// size gives the same pixels, so screenshots stay comparable between runs. Sizes are powers of
// two; quality level 0 asks for half the size.
class ProceduralTextures {
 public:
  static TexturePtr Wallpaper(int size = 256);        // yellowed, faded damask stripes
  static TexturePtr Carpet(int size = 256);           // damp brownish carpet with stains
  static TexturePtr CeilingTile(int size = 128);      // off-white tile with a dark seam
  static TexturePtr FluorescentPanel(int size = 64);  // bright diffuser with a frame
  static TexturePtr LeverMetal(int size = 64);        // painted red-brown steel
  static TexturePtr ExitDoor(int size = 256);         // grey steel door, green EXIT sign on top
  static TexturePtr CabinetMetal(int size = 128);     // dull green-grey locker steel with vents
  static TexturePtr SmilerFace(int size = 256);       // glowing eyes and a wide grin on clear
  static TexturePtr Concrete(int size = 128);         // pillars and frames
  static TexturePtr BlobShadow(int size = 64);        // soft dark spot, alpha only
  static TexturePtr VentSlits(int size = 64);         // light through a locker's vents, alpha only

  // Smooth value noise in [0, 1], tiling with the given period (cells).
  static float TileNoise(float x, float y, int period, uint32_t seed);
};

}  // namespace ns::content
