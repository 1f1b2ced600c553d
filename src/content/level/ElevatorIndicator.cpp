/*
 * Picks the lamp's material from the elevator's state after the frame's updates; any state but
 * Ready shows busy.
 */
#include "content/level/ElevatorIndicator.h"

#include "game/devices/ElevatorCntrl.h"

namespace ns::content {

void ElevatorIndicator::LateUpdate() {
  if (!elevator || !lamp) return;
  const bool isReady = elevator->state == ElevatorCntrl::ElevatorState::Ready;
  lamp->material = isReady ? ready : busy;
}

}  // namespace ns::content
