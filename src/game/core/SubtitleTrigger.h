#pragma once
#include "engine/core/Object.h"
#include "game/core/Subtitle.h"

namespace ns {

// A trigger volume that says its line the first time the player walks in.
class SubtitleTrigger : public Component {
 public:
  Subtitle data;
  bool activated = false;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace ns
