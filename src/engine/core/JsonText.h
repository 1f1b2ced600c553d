#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace ns {

// Parsing JSON text that comes from outside the program: the store file, a saved record, a
// host's argument. Nesting is limited while parsing: nothing the game writes goes deeper than a
// few levels, and the library copies and tears down nested values recursively, so a few
// thousand levels of damaged or hostile text would overflow the stack.
struct JsonText {
  static constexpr int kMaxDepth = 32;
  // A discarded value (is_discarded()) when the text is not JSON or nests deeper than maxDepth.
  static nlohmann::ordered_json Parse(std::string_view text, int maxDepth = kMaxDepth);
};

}  // namespace ns
