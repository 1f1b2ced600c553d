#pragma once
#include "engine/core/Object.h"

namespace ns {

// An object that exists only while the saved "show targets" setting is on.
class EasyModeMarker : public Component {
 public:
  void Start() override;
};

}  // namespace ns
