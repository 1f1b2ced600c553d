#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ns {

// The failing lights of a break-in: while it runs, the image's brightness jumps between dark
// moments and uneven bright ones, with short bursts of stutter. Drives BrightnessPP; the
// level's lamps follow LightLevel().
class FakeRealtimeLightning : public Component {
 public:
  // How the flicker moves; uniform draws between the two values of each range, in seconds of
  // game time or as factors of the normal brightness.
  struct Timing {
    Vector2 darkHold{0.03f, 0.25f};
    Vector2 brightFactor{0.85f, 1.15f};
    Vector2 brightHold{0.07f, 0.4f};
    float burstChance = 0.4f;  // of a cycle ending in a burst
    int burstMax = 3;          // flashes in a burst: 1 to this
    Vector2 burstDarkFactor{0.8f, 1.2f};
    Vector2 burstDarkHold{0.02f, 0.08f};
    Vector2 burstBrightFactor{0.7f, 1.f};
    float burstFade = 0.15f;  // each further flash of a burst is this much dimmer
    Vector2 burstBrightHold{0.04f, 0.15f};
    Vector2 pause{0.1f, 0.5f};
    float pauseCut = 0.3f;  // the pause is scaled by clamp(r - pauseCut, 0, 1), r in [0, 1]
    // At most this many brightness changes a second (each level is held at least 1 / this);
    // 0 leaves the flicker as fast as drawn. "Reduce flashing" holds it to 3 at most.
    float maxChangesPerSecond = 0;
  };

  float standardBrightness = 1.1f;  // read from the brightness pass at start
  float darkBrightness = 0.2f;
  Timing timing;

  static inline FakeRealtimeLightning* Instance = nullptr;

  // Starting while it runs and stopping while idle change nothing; stopping always leaves the
  // normal brightness, whatever moment of the flicker it falls on.
  void StartBlinking();
  void StopBlinking();
  bool IsBlinking() const { return blinkRoutineHandle_ != 0; }
  // The brightness now, relative to the normal one (1 while idle).
  float LightLevel() const;
  float Brightness() const { return brightness_; }

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Routine Blink();
  void Set(float brightness);
  float Hold(float seconds) const;

  RoutineHandle blinkRoutineHandle_ = 0;
  float brightness_ = 1.1f;
};

}  // namespace ns
