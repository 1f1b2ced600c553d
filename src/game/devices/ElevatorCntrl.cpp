/*
 * Runs a ride as a timed sequence over a pair of cabins. A request sets both to Riding, which
 * makes their trigger volumes ignore entries; the Ride routine then waits, moves the player and
 * opens the doors at the arrival cabin. That cabin stays in WaitingForPlayerExit until the player
 * leaves its ride volume, and only then takes requests again.
 */
#include "game/devices/ElevatorCntrl.h"

#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "game/core/GameData.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

const char* ElevatorCntrl::StateName(ElevatorState s) {
  switch (s) {
    case ElevatorState::Ready:
      return "Ready";
    case ElevatorState::Riding:
      return "Riding";
    case ElevatorState::WaitingForPlayerExit:
      return "WaitingForPlayerExit";
  }
  return "?";
}

void ElevatorCntrl::Awake() {
  t_ = transform();
  if (!anim) anim = GetComponent<Animator>();
  if (!sfx) sfx = GetComponent<AudioSource>();
  if (anim) anim->RegisterEvent("PlaySignal", [this] { PlaySignal(); });
}

void ElevatorCntrl::SetState(ElevatorState s, const Events::Json& extra) {
  // A change to the current state emits no event, so the extra fields are dropped with it.
  if (s == state) return;
  state = s;
  Events::Json fields = {{"object", gameObject()->name}, {"state", StateName(s)}};
  fields.update(extra);
  Events::Emit("elevator", fields);
}

void ElevatorCntrl::PlayDoors() {
  if (!sfx) return;
  sfx->clip = doorsClip;
  sfx->Play();
}

void ElevatorCntrl::OpenDoors() {
  // doorsOpened changes as the clip starts, so a second call during the movement neither restarts
  // the clip nor repeats the event.
  if (doorsOpened) return;
  doorsOpened = true;
  Events::Emit("elevator",
               {{"object", gameObject()->name}, {"state", StateName(state)}, {"doors", "open"}});
  if (anim) anim->Play("Doors_Open");
  PlayDoors();
}

void ElevatorCntrl::CloseDoors() {
  if (!doorsOpened) return;
  doorsOpened = false;
  Events::Emit("elevator",
               {{"object", gameObject()->name}, {"state", StateName(state)}, {"doors", "closed"}});
  if (anim) anim->Play("Doors_Close");
  PlayDoors();
}

void ElevatorCntrl::PlaySignal() {
  if (sfx && signalClip) sfx->PlayOneShot(signalClip);
}

void ElevatorCntrl::StartRideRequest() {
  playerInside = true;
  if (state != ElevatorState::Ready) return;
  SetState(ElevatorState::Riding);
  if (linkedElevator) linkedElevator->SetState(ElevatorState::Riding);
  // With the default delays the doors close at 3 s, the ride sound starts at 4 s and the arrival
  // comes at 10 s. The closing has a timer of its own: without a partner, a delay longer than the
  // whole ride would shut the doors after the arrival.
  Invoke("CloseDoors", closeDoorsDelay, [this] { CloseDoors(); });
  StartRoutine("Ride", Ride());
}

void ElevatorCntrl::PlayerCameOut() {
  // Stepping out during the ride does not stop it; only playerInside falls, and Ride then leaves
  // the player where they are.
  if (state == ElevatorState::WaitingForPlayerExit) SetState(ElevatorState::Ready);
  playerInside = false;
}

Routine ElevatorCntrl::Ride() {
  co_await WaitSeconds(startRideDelay);
  if (sfx) {
    sfx->clip = rideClip;
    sfx->Play();
  }
  co_await WaitSeconds(rideTime);
  if (sfx) sfx->Stop();
  bool moved = false;
  PlayerCntrl* player = PlayerCntrl::Instance;
  if (linkedElevator && playerInside && player && linkedElevator->t() && t_) {
    // Same spot of the partner cabin, height included: the pair is built alike.
    const Vector3 offset = player->transform()->position() - t_->position();
    player->InstantTeleportTo(linkedElevator->t()->position() + offset);
    // The move ends the player's touch with this cabin's volumes without an exit.
    playerInside = false;
    moved = true;
    if (GameData::data) ++GameData::data->elevatorRides;
  }
  // This has to come before the arrival's state: without a partner both changes hit the same
  // cabin, and it must end in WaitingForPlayerExit.
  SetState(ElevatorState::Ready, {{"moved", moved}});
  ElevatorCntrl* arrival = linkedElevator ? linkedElevator : this;
  arrival->SetState(ElevatorState::WaitingForPlayerExit);
  arrival->OpenDoors();
}

}  // namespace ns
