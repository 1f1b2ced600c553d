#pragma once
#include "engine/core/Object.h"

namespace ns::content {

// While the menu shows, the level's content is made on a worker and what the level draws goes
// to the renderer a little each frame; once Play is chosen (the loading panel shows), whatever
// is still missing is made at once, so that opening the map only builds the scene.
class MenuLevelPrep : public Component {
 public:
  // Shown by the menu once a mode is started.
  GameObject* loadingPanel = nullptr;

  void Start() override;
  void Update() override;

 private:
  void HandOver();
  bool handedOver_ = false, finished_ = false;
};

}  // namespace ns::content
