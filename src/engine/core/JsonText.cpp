#include "engine/core/JsonText.h"

namespace ns {

namespace {
struct TooDeep {};
}  // namespace

nlohmann::ordered_json JsonText::Parse(std::string_view text, int maxDepth) {
  using Json = nlohmann::ordered_json;
  // The callback sees every value as it opens; throwing is the only way to stop the parser
  // before it builds the deep part.
  auto limit = [maxDepth](int depth, Json::parse_event_t event, Json&) {
    if (depth >= maxDepth &&
        (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start))
      throw TooDeep{};
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/false);
  } catch (const TooDeep&) {
    return Json(Json::value_t::discarded);
  }
}

}  // namespace ns
