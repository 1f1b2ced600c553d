#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Render.h"

namespace ns::content {

// Pictures of the tape look, the overlays and the level's bilingual signs and notes, painted by
// code. Deterministic: the same arguments give the same pixels.
class EffectsTextures {
 public:
  // White, shaped by alpha: clear in the middle, denser towards the corners.
  static TexturePtr Vignette(int size = 256);
  // A round spot, white, shaped by alpha.
  static TexturePtr Dot(int size = 64);
  // One frame of snow on a dead channel; frames differ by seed.
  static TexturePtr Snow(int width, int height, uint32_t seed);
  // A soft downward chevron, white with alpha, for guide marks above things.
  static TexturePtr MarkArrow(int size = 64);
  // The exit door's texture with its lit sign reading `word` (block capitals, Latin or
  // Cyrillic) instead of its own.
  static TexturePtr RelabelExitDoor(const Texture& door, const std::string& word);
  // A sheet of paper with lines written in marker (capitals, Latin or Cyrillic).
  static TexturePtr Note(const std::vector<std::string>& lines, uint32_t seed, int size = 256);

  // The 5x7 block letter of a codepoint, row 0 at the top; null for none.
  static const char* const* Letter(uint32_t codepoint);
  static std::vector<uint32_t> Codepoints(const std::string& utf8);
};

}  // namespace ns::content
