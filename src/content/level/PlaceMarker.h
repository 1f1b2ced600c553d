#pragma once
#include <map>
#include <string>

#include "engine/core/Object.h"

namespace ns::content {

// A place in the level kept for a device (door, gate, camera, pickup, ...): its kind and the
// values written next to it in the map. Device code finds these and adds its components.
class PlaceMarker : public Component {
 public:
  std::string kind;
  std::map<std::string, std::string> values;
  Vector2 size{0};  // zone extent in metres (x, z), zero for points

  static std::vector<PlaceMarker*> OfKind(const std::string& kind);
};

}  // namespace ns::content
