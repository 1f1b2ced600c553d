#include "content/level/LevelContext.h"

namespace ns::content {

void BuildScannerAndPickups(LevelContext&) {}

}  // namespace ns::content
