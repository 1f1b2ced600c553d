#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/UI.h"

namespace ns {

// A regular and a bold TrueType face baked into one signed-distance-field atlas: Latin,
// Latin-1, Cyrillic, digits and the usual punctuation up front, anything else the faces cover
// when it is first asked for.
class TrueTypeFont : public Font {
 public:
  // Pixel size glyphs are baked at; the distance field keeps them sharp when drawn larger.
  static constexpr float kBakeSize = 40.f;
  static constexpr int kPadding = 5;

  TrueTypeFont();
  ~TrueTypeFont() override;

  // Empty boldData: bold text uses the regular face. False when the regular face is unusable.
  bool Load(std::vector<uint8_t> regularData, std::vector<uint8_t> boldData);
  // Looks in assets/fonts (next to the working folder, the program or the source tree), then in
  // the system's DejaVu folder. Returns null with a log line when no face can be read.
  static std::unique_ptr<TrueTypeFont> LoadDefault();

  Glyph GetGlyph(uint32_t codepoint, bool bold, float size) override;
  float LineHeight(float size) const override;
  float Ascent(float size) const override;
  TexturePtr atlas() const override { return atlas_; }

  bool HasGlyph(uint32_t codepoint, bool bold) const;
  const std::string& sourcePath() const { return source_; }

 private:
  struct Face;
  static std::unique_ptr<Face> FaceOf(std::vector<uint8_t> data);
  // Mapped where the system can, read in otherwise; null when the file cannot be opened.
  static std::unique_ptr<Face> OpenFace(const std::string& path);
  bool Adopt(std::unique_ptr<Face> regular, std::unique_ptr<Face> bold);
  struct Baked {
    Glyph glyph;  // at kBakeSize
    bool ok = false;
    int y = 0, h = 0;  // texel rows in the atlas
  };
  const Baked& Bake(uint32_t codepoint, bool bold);
  void SetV(Baked& b) const;
  bool Place(int w, int h, int& x, int& y);

  std::unique_ptr<Face> regular_, bold_;
  std::unordered_map<uint64_t, Baked> glyphs_;
  TexturePtr atlas_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  std::string source_;
};

}  // namespace ns
