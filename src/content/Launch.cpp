#include "content/Scenes.h"

namespace ns::content {

void Launch() {}

}  // namespace ns::content
