#pragma once
#include "engine/core/Object.h"

namespace ns::content {

// While the menu shows, the level's content is made on a worker and what the level draws goes
// to the renderer a little each frame; once a mode is chosen (the menu's loading panel shows
// for a second before the level loads), whatever is still missing is made at once, so that
// opening the map only builds the scene.
class MenuLevelPrep : public Component {
 public:
  void Start() override;
  void Update() override;

 private:
  static constexpr float kStartDelay = 0.5f;  // seconds
  void HandOver();
  float shownAt_ = 0;
  bool handedOver_ = false, finished_ = false;
};

}  // namespace ns::content
