/*
 * Registers the obstacle while enabled; removal can repeat, so OnDestroy after OnDisable is
 * harmless.
 */
#include "engine/nav/Nav.h"
#include "engine/nav/NavWorld.h"

namespace ns {

void NavObstacle::OnEnable() { NavWorld::Get().AddObstacle(this); }
void NavObstacle::OnDisable() { NavWorld::Get().RemoveObstacle(this); }
void NavObstacle::OnDestroy() { NavWorld::Get().RemoveObstacle(this); }

}  // namespace ns
