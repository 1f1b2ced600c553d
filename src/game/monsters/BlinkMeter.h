#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/UI.h"

namespace ns {

// While the Statue hunts, the player's eyes close by themselves: the meter counts down to the
// next blink on screen, then darkens the screen for a moment and tells the Statue, which rushes
// while the eyes are shut. The Statue switches it on and off; the player's death stops it.
class BlinkMeter : public Component {
 public:
  GameObject* obj = nullptr;  // the bar and the countdown; hidden at creation
  Image* progressBar = nullptr;
  Text* timerTxt = nullptr;
  GameObject* blinkPanel = nullptr;  // full screen, shown while the eyes are shut
  float blinkCooldown = 4;           // seconds of game time between blinks
  float blinkTime = 0.35f;           // seconds the eyes stay shut

  static inline BlinkMeter* Instance = nullptr;

  // Switches on and counts from the full cooldown again.
  void Activate();
  // Switches off: the cycle under way still runs out, blink included, out of sight.
  void Deactivate();
  // Switches off and stops at once, the blink panel too.
  void ForceDeactivate();

  // The countdown as shown: one decimal and the unit of the language.
  static std::string CountdownText(float seconds, bool isRus);

  float currentTime() const { return currentTime_; }
  bool isActive() const { return isActive_; }
  bool eyesClosed() const { return eyesClosed_; }
  bool counting() const { return IsRoutineRunning(blinkRoutine_); }

  void Awake() override;
  void OnDestroy() override;

 private:
  Routine BlinkRoutine();
  void OpenEyes(bool completed);

  RoutineHandle blinkRoutine_ = 0;
  float currentTime_ = 0;
  bool isActive_ = false;
  bool eyesClosed_ = false;
};

}  // namespace ns
