#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Render.h"

namespace ns {

// Switches the outline highlight of a usable object for the player's interaction.
class OutlineManager : public Component {
 public:
  std::vector<Outline*> outlines;

  void SetState(bool state);

  void Awake() override;
};

}  // namespace ns
