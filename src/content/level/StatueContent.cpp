#include "content/level/LevelContext.h"

namespace ns::content {

void BuildStatue(LevelContext&) {}

}  // namespace ns::content
