#include "content/level/LevelContext.h"

namespace ns::content {

void BuildDoors(LevelContext&) {}

}  // namespace ns::content
