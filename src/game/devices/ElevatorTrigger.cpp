/*
 * Passes the player's entries and exits to the cabin's controller according to the volume's type.
 * Opening the doors and starting the ride act on entry, closing on exit.
 */
#include "game/devices/ElevatorTrigger.h"

#include "engine/physics/Physics.h"
#include "game/devices/ElevatorCntrl.h"

namespace ns {

using State = ElevatorCntrl::ElevatorState;

void ElevatorTrigger::Awake() {
  if (!owner) owner = GetComponentInParent<ElevatorCntrl>();
}

ElevatorCntrl* ElevatorTrigger::Owner() {
  // A volume made before its cabin's controller finds it on first use.
  if (!owner) owner = GetComponentInParent<ElevatorCntrl>();
  return owner;
}

void ElevatorTrigger::OnTriggerEnter(Collider& other) {
  Owner();
  if (other.gameObject()->tag != "Player" || !owner || owner->state != State::Ready) return;
  switch (type) {
    case ElevatorTriggerType::OpenDoors:
      owner->OpenDoors();
      break;
    case ElevatorTriggerType::CloseDoors:
      break;
    case ElevatorTriggerType::StartRide:
      owner->StartRideRequest();
      break;
  }
}

void ElevatorTrigger::OnTriggerExit(Collider& other) {
  Owner();
  if (other.gameObject()->tag != "Player" || !owner) return;
  // Closing waits for Ready too, so walking away cannot shut the doors on a cabin still waiting
  // for its exit.
  if (type == ElevatorTriggerType::CloseDoors && owner->state == State::Ready) owner->CloseDoors();
  // Passed on in every state, since this exit is what returns an arrival cabin to Ready.
  if (type == ElevatorTriggerType::StartRide) owner->PlayerCameOut();
}

}  // namespace ns
