#include "game/core/GlobalTimer.h"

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
  for (;;) {
    co_await WaitRealSeconds(1.0f);
    if (GameData::data) ++GameData::data->timePlayed;
  }
}

}  // namespace ns
