/*
 * Turns the window size and fullscreen flag into a JSON object in the key-value store and back;
 * ToJson and Load must agree on the field names.
 */
#include "backend/desktop/WindowSettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace ns {

WindowSettings WindowSettings::Load(const KeyValueStore& store) {
  WindowSettings s;
  auto text = store.Get(kKey);
  if (!text) return s;
  auto j = JsonText::Parse(*text);
  if (j.is_discarded() || !j.is_object()) {
    Log::Warning("Window settings unreadable; using 1280x720");
    return s;
  }
  // A number with a fraction or in quotes counts as missing and gives def.
  auto intOr = [&](const char* k, int def) {
    auto it = j.find(k);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : def;
  };
  // An integer out of range is pulled to the nearest limit, so a stored 100 becomes 320.
  s.width = std::clamp(intOr("width", s.width), kMinSize, kMaxSize);
  s.height = std::clamp(intOr("height", s.height), kMinSize, kMaxSize);
  if (auto it = j.find("fullscreen"); it != j.end() && it->is_boolean())
    s.fullscreen = it->get<bool>();
  return s;
}

std::string WindowSettings::ToJson() const {
  nlohmann::ordered_json j;
  j["width"] = width;
  j["height"] = height;
  j["fullscreen"] = fullscreen;
  return j.dump();
}

// The result comes from Flush alone.
bool WindowSettings::Save(KeyValueStore& store) const {
  store.Set(kKey, ToJson());
  return store.Flush();
}

}  // namespace ns
