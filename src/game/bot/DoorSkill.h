#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/bot/BotSkill.h"

namespace ns {

class DoorCntrl;
class GateCntrl;
class RedButtonCntrl;

// Doors, gates and red buttons, as a player deals with them: a closed door on the way is
// opened by looking at it and pressing the interact key; a door that turns out to be locked is
// left alone for good; a gate that is not open is a wall until it opens; and in a chase, a red
// button close by shuts its open gate between the bot and the Smiler.
class DoorSkill : public BotSkill {
 public:
  const char* name() const override { return "doors"; }
  void Observe(PlayerBot& bot) override;
  bool Act(PlayerBot& bot) override;

  int doorPresses() const { return doorPresses_; }
  int buttonPresses() const { return buttonPresses_; }

  // How far ahead along its path the bot stops to open a closed door, metres.
  float openReach = 1.8f;
  // How close a red button must be for a dash to it in a chase, metres.
  float buttonReach = 6.f;

 private:
  struct KnownDoor {
    Ref<DoorCntrl> door;
    bool locked = false;
    float ignoreUntil = 0;
  };
  struct KnownButton {
    Ref<RedButtonCntrl> button;
    Vector3 stand{0}, aim{0};
  };

  // Distance along the planned path to where it crosses the segment a-b, or a negative value.
  static float PathCrossing(PlayerBot& bot, const Vector3& a, const Vector3& b, float lookAhead);
  bool OpenDoorAhead(PlayerBot& bot);
  bool WaitForGate(PlayerBot& bot);
  bool PressButtonInChase(PlayerBot& bot);
  bool SmilerAt(PlayerBot& bot, Vector3& out) const;
  void Hold(PlayerBot& bot);

  std::vector<KnownDoor> doors_;
  std::vector<Ref<GateCntrl>> gates_;
  std::vector<KnownButton> buttons_;
  Ref<DoorCntrl> working_;  // the door being opened
  float workStarted_ = 0, pressedAt_ = -1;
  Ref<RedButtonCntrl> pressing_;  // the button being run to
  float pressStarted_ = 0, nextReplan_ = 0;
  int doorPresses_ = 0, buttonPresses_ = 0;
};

}  // namespace ns
