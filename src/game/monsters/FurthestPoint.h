#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace ns {

// The monsters' choice of where to appear or flee to: the first point, in list order, whose
// squared horizontal distance from `from` beats every earlier one, so ties keep the lower index
// and height never counts. Missing points are passed over; with no point farther than 0 it is
// index 0.
int FurthestPoint(const std::vector<Transform*>& points, const Vector3& from);

}  // namespace ns
