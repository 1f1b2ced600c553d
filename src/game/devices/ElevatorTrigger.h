#pragma once
#include "engine/core/Object.h"

namespace ns {

class ElevatorCntrl;

// A trigger volume of an elevator: in front of the doors (opens them), around the approach
// (closes them when the player walks away) or inside the cabin (starts the ride). Only the
// player counts, and entries only while the elevator is ready.
class ElevatorTrigger : public Component {
 public:
  enum class ElevatorTriggerType : int32_t { OpenDoors = 0, CloseDoors = 1, StartRide = 2 };

  ElevatorTriggerType type = ElevatorTriggerType::OpenDoors;
  ElevatorCntrl* owner = nullptr;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  ElevatorCntrl* Owner();
};

}  // namespace ns
