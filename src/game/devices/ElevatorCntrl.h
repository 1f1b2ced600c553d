#pragma once
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

namespace ns {

// One cabin of a linked pair. Stepping into its ride volume closes the doors, plays the ride
// and moves the player to the same spot of the partner cabin, whose doors then open. Without a
// partner the same cabin opens again and nobody moves.
class ElevatorCntrl : public Component {
 public:
  enum class ElevatorState : int32_t { Ready = 0, Riding = 1, WaitingForPlayerExit = 2 };
  static const char* StateName(ElevatorState s);

  ElevatorState state = ElevatorState::Ready;
  ElevatorCntrl* linkedElevator = nullptr;
  float closeDoorsDelay = 3;
  float startRideDelay = 4;
  float rideTime = 6;
  AudioClipPtr rideClip;
  AudioClipPtr doorsClip;
  AudioClipPtr signalClip;
  Animator* anim = nullptr;
  AudioSource* sfx = nullptr;
  bool doorsOpened = false;
  bool playerInside = false;

  // The elevator's own transform; the partner reads it.
  Transform* t() const { return t_; }

  void OpenDoors();
  void CloseDoors();
  void StartRideRequest();
  void PlayerCameOut();
  // Reached from an animation event of the doors.
  void PlaySignal();
  // extra: fields added to the "elevator" event of the change.
  void SetState(ElevatorState s, const Events::Json& extra = Events::Json::object());

  void Awake() override;

 private:
  Routine Ride();
  void PlayDoors();
  Transform* t_ = nullptr;
};

}  // namespace ns
