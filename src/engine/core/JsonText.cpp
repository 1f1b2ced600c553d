#include "engine/core/JsonText.h"

namespace ns {

namespace {

// The deepest nesting of arrays and objects in the text, counted outside strings, stopping as
// soon as it passes the limit. Text that is not JSON at all is left for the parser to refuse.
bool NestsDeeperThan(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

nlohmann::ordered_json JsonText::Parse(std::string_view text, int maxDepth) {
  using Json = nlohmann::ordered_json;
  // The parser recurses while it builds what it reads: deep text is refused before it starts,
  // without exceptions (the browser build has none).
  if (NestsDeeperThan(text, maxDepth)) return Json(Json::value_t::discarded);
  return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

}  // namespace ns
