#include "game/core/GlobalTimer.h"

#include "engine/core/Time.h"
#include "game/core/GameData.h"

namespace ns {

void GlobalTimer::Awake() {
  registered_ = RegisterFirstStays(this);
  if (registered_) DontDestroyOnLoad(gameObject());
}

void GlobalTimer::Start() {
  if (registered_) StartRoutine("Tick", Tick());
}

void GlobalTimer::OnDestroy() { Unregister(this); }

Routine GlobalTimer::Tick() {
  // Seconds are counted on a fixed schedule. Waiting one second after each tick would lose the
  // part of a frame by which every wake-up comes late: about one second in a hundred.
  double due = Time::realtimeSinceStartup + 1;
  for (;;) {
    co_await WaitRealSeconds(float(due - Time::realtimeSinceStartup));
    // A long stall (the machine asleep, a debugger) is not play time: start counting afresh.
    if (Time::realtimeSinceStartup - due > kMaxCatchUpSeconds) due = Time::realtimeSinceStartup;
    while (Time::realtimeSinceStartup + 1e-9 >= due) {
      due += 1;
      if (GameData::data) ++GameData::data->timePlayed;
    }
  }
}

}  // namespace ns
