#include "content/level/LevelContext.h"

namespace ns::content {

void BuildCctvAndElevators(LevelContext&) {}

}  // namespace ns::content
