#pragma once
#include <cstdint>

#include "engine/core/Object.h"

namespace ns {

// A pipe that bursts when the player walks under it: the level's smoke moves here in this
// place's colour, and this place's gas (a distortion zone), when it has one, comes on. Every
// entry counts towards the record's burst pipes.
class SmokeFXTrigger : public Component {
 public:
  int32_t posId = -1;                       // different places need different ids
  Transform* fxPos = nullptr;               // where the smoke bursts and which way; own when empty
  Color fxColor{1, 1, 1, 1};                // the smoke's colour here
  bool dangerSubtitle = false;              // the smoke is dangerous: the player says so
  GameObject* distortionTrigger = nullptr;  // may be empty

  // The smoke moved on to another place: this place's gas goes off.
  void Deactivate();

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace ns
