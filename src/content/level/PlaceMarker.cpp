/*
 * Collects the markers whose kind matches exactly, scanning the PlaceMarker objects anew on each
 * call.
 */
#include "content/level/PlaceMarker.h"

namespace ns::content {

std::vector<PlaceMarker*> PlaceMarker::OfKind(const std::string& kind) {
  std::vector<PlaceMarker*> out;
  for (PlaceMarker* m : GameObject::FindObjectsOfType<PlaceMarker>(true))
    if (m->kind == kind) out.push_back(m);
  return out;
}

}  // namespace ns::content
