#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace ns {

// Machine-readable game events: one JSON object per line, {"t":..,"frame":..,"type":"..",...}.
// Written to stdout when enabled with --events; listeners see them always (tests).
class Events {
 public:
  using Json = nlohmann::ordered_json;
  static void SetStdout(bool on);
  static bool stdoutEnabled();
  // fields: an object whose members follow t, frame and type.
  static void Emit(const std::string& type, const Json& fields = Json::object());
  using Listener = std::function<void(const Json&)>;
  static int AddListener(Listener l);
  static void RemoveListener(int handle);
  static void ClearListeners();
};

}  // namespace ns
