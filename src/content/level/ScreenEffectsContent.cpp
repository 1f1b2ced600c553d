#include "content/level/LevelContext.h"

namespace ns::content {

void BuildScreenEffects(LevelContext&) {}

}  // namespace ns::content
