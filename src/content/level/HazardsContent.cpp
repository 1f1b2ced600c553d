#include "content/level/LevelContext.h"

namespace ns::content {

void BuildHazards(LevelContext&) {}

}  // namespace ns::content
