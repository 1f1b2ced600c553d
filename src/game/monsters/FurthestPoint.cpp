/*
 * Finds the farthest point in one pass, comparing squared distances because ranking needs no root.
 * An empty list also gives 0, so callers must rule that out before indexing.
 */
#include "game/monsters/FurthestPoint.h"

#include "engine/core/Math.h"

namespace ns {

int FurthestPoint(const std::vector<Transform*>& points, const Vector3& from) {
  int best = 0;
  float bestDist = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!points[i]) continue;
    const float d = Vec3::SqrFlatDistance(from, points[i]->position());
    if (d > bestDist) {
      bestDist = d;
      best = int(i);
    }
  }
  return best;
}

}  // namespace ns
