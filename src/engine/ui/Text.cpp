/*
 * Turns a rich-text string into positioned glyph quads and caches them until an input changes.
 * SetText marks the cache stale; glyphs() compares the current rect, font and settings with those
 * of the last build and calls Rebuild on a difference. Rebuild tokenizes the markup, fills lines
 * glyph by glyph with word wrapping, then aligns the block vertically and the lines horizontally
 * to emit quads. Callers get a reference to the cached vector, so their edits last until the next
 * rebuild.
 */
#include <cctype>
#include <string_view>

#include "engine/ui/UI.h"

namespace ns {

namespace {

// Reads one code point at i and moves i past it. Malformed input gives 0xFFFD, and i still
// advances by at least one byte, so the caller's loop ends. i must be below s.size().
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  auto cont = [&](size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
  if (c < 0x80) {
    ++i;
    return c;
  }
  int n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (n < 0) {
    ++i;
    return 0xFFFD;
  }
  // The shift leaves the lead byte's payload bits. For E2 82 AC, n is 2 and the mask 0x0F, so cp
  // runs 0x2, 0x82, 0x20AC.
  uint32_t cp = c & (0x3F >> n);
  for (int k = 1; k <= n; ++k) {
    if (!cont(i + k)) {
      // Stops at the byte that broke the sequence without consuming it, so a '<' or newline there
      // is still seen by Tokenize.
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  i += n + 1;
  return cp;
}

struct Token {
  enum Kind { Char, Break, BoldOpen, BoldClose, Other } kind;
  uint32_t cp = 0;
  // Rebuild reads this for BoldOpen alone; an opener that never finds its closer stays false and
  // changes nothing.
  bool matched = false;
};

// A tag is "<name>", "</name>", "<name=value>" or "<name/>" with an ASCII letter name. Anything
// else starting with '<' ("a < b", "<3") is text.
bool ParseTag(std::string_view s, size_t at, size_t& end, bool& closing, std::string& name) {
  size_t i = at + 1;
  closing = i < s.size() && s[i] == '/';
  if (closing) ++i;
  const size_t nameStart = i;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
  if (i == nameStart) return false;
  name.assign(s.substr(nameStart, i - nameStart));
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (size_t k = i; k < s.size() && k - at < 128; ++k) {
    const char c = s[k];
    if (c == '>') {
      const std::string_view rest = s.substr(i, k - i);
      // Rejects names that run on into other characters: b2 in angle brackets is text, while br
      // followed by a space and a slash is a tag.
      if (!rest.empty() && rest[0] != '=' && rest[0] != ' ' && rest != "/") return false;
      end = k + 1;
      return true;
    }
    if (c == '<' || c == '\n') return false;
  }
  return false;
}

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  std::vector<size_t> open;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '<') {
      size_t end = 0;
      bool closing = false;
      std::string name;
      if (ParseTag(s, i, end, closing, name)) {
        i = end;
        if (name == "br") {
          out.push_back({Token::Break});
        } else if (name == "b" && !closing) {
          open.push_back(out.size());
          out.push_back({Token::BoldOpen});
        } else if (name == "b" && closing && !open.empty()) {
          out[open.back()].matched = true;
          open.pop_back();
          out.push_back({Token::BoldClose, 0, true});
        } else {
          out.push_back({Token::Other});
        }
        continue;
      }
    }
    if (s[i] == '\r') {
      ++i;
      continue;
    }
    if (s[i] == '\n') {
      ++i;
      out.push_back({Token::Break});
      continue;
    }
    out.push_back({Token::Char, DecodeUtf8(s, i)});
  }
  return out;
}

struct Placed {
  uint32_t cp;
  bool bold;
  Glyph g;
};

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

float Width(const std::vector<Placed>& line, bool trimTrailingSpaces) {
  size_t n = line.size();
  if (trimTrailingSpaces)
    while (n > 0 && IsSpace(line[n - 1].cp)) --n;
  float w = 0;
  for (size_t i = 0; i < n; ++i) w += line[i].g.advance;
  return w;
}

}  // namespace

void Text::SetText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  dirty_ = true;
}

std::vector<GlyphQuad>& Text::glyphs() {
  const Font* f = font ? font : &Font::Default();
  const Vector4 r = rect() ? rect()->ScreenRect() : Vector4(0);
  if (dirty_ || r != builtRect_ || fontSize != builtSize_ || alignment != builtAlignment_ ||
      wrap != builtWrap_ || f != builtFont_)
    Rebuild();
  return glyphs_;
}

int Text::lineCount() {
  glyphs();
  return lines_;
}

void Text::Rebuild() {
  Font& f = font ? *font : Font::Default();
  RectTransform* rt = rect();
  const Vector4 r = rt ? rt->ScreenRect() : Vector4(0);
  const float scale = rt ? rt->ScreenScale().y : 1.f;
  const float size = fontSize * scale;
  builtRect_ = r;
  builtSize_ = fontSize;
  builtAlignment_ = alignment;
  builtWrap_ = wrap;
  builtFont_ = &f;
  dirty_ = false;
  glyphs_.clear();

  const std::vector<Token> tokens = Tokenize(text_);
  // Starts with one line, so empty text has a line count of 1 and lines.back() is valid from the
  // first glyph.
  std::vector<std::vector<Placed>> lines(1);
  int boldDepth = 0;
  const float maxWidth = r.z;
  for (const Token& t : tokens) {
    switch (t.kind) {
      case Token::Break:
        lines.emplace_back();
        continue;
      case Token::BoldOpen:
        if (t.matched) ++boldDepth;
        continue;
      case Token::BoldClose:
        if (boldDepth > 0) --boldDepth;
        continue;
      case Token::Other:
        continue;
      case Token::Char:
        break;
    }
    Placed p{t.cp, boldDepth > 0, f.GetGlyph(t.cp, boldDepth > 0, size)};
    std::vector<Placed>& line = lines.back();
    // Spaces may overhang the edge; the next visible glyph does the wrapping.
    if (wrap && maxWidth > 0 && !IsSpace(p.cp) && !line.empty() &&
        Width(line, false) + p.g.advance > maxWidth) {
      // Break at the last space of the line; a word wider than the rect breaks where it is.
      size_t sp = line.size();
      while (sp > 0 && !IsSpace(line[sp - 1].cp)) --sp;
      std::vector<Placed> next;
      if (sp > 0) {
        // sp is one past the last space. If d overflows after "ab c", sp is 3: c moves to the new
        // line and the old one shrinks to "ab", dropping that space.
        next.assign(line.begin() + long(sp), line.end());
        line.resize(sp - 1);
      }
      // This may reallocate lines and leave the reference line dangling, hence the fresh
      // lines.back() below.
      lines.push_back(std::move(next));
    }
    lines.back().push_back(p);
  }
  lines_ = int(lines.size());

  const float lineHeight = f.LineHeight(size);
  const float block = lineHeight * float(lines.size());
  float top = r.y + r.w;
  switch (alignment) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      // y points up, so top is the block's upper edge: a rect at y 0 with height 100 and a 40
      // pixel block gives 70, leaving 30 above and below.
      top = r.y + (r.w + block) * 0.5f;
      break;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      top = r.y + block;
      break;
    default:
      break;
  }
  float baseline = top - f.Ascent(size);
  for (const auto& line : lines) {
    // Trailing spaces are left out so they don't shift centred or right-aligned text.
    const float w = Width(line, true);
    float x = r.x;
    switch (alignment) {
      case TextAnchor::UpperCenter:
      case TextAnchor::MiddleCenter:
      case TextAnchor::LowerCenter:
        x = r.x + (r.z - w) * 0.5f;
        break;
      case TextAnchor::UpperRight:
      case TextAnchor::MiddleRight:
      case TextAnchor::LowerRight:
        x = r.x + r.z - w;
        break;
      default:
        break;
    }
    for (const Placed& p : line) {
      const Glyph& g = p.g;
      if (g.x1 > g.x0 && g.y1 > g.y0)
        glyphs_.push_back({{x + g.x0, baseline + g.y0},
                           {x + g.x1, baseline + g.y1},
                           g.u0,
                           g.v0,
                           g.u1,
                           g.v1,
                           p.bold,
                           p.cp});
      x += g.advance;
    }
    baseline -= lineHeight;
  }
}

}  // namespace ns
