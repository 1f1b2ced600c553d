#include "content/level/LevelContext.h"

namespace ns::content {

void BuildSmiling(LevelContext&) {}

}  // namespace ns::content
