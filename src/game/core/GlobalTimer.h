#pragma once
#include "engine/core/Object.h"

namespace ns {

// Adds one second to the record's play time every real-time second, for the whole run. The
// first instance stays across scene loads; later copies destroy themselves.
class GlobalTimer : public Component, public SingleInstance<GlobalTimer> {
 public:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Seconds behind schedule beyond which a late tick starts the count afresh.
  static constexpr double kMaxCatchUpSeconds = 5;

 private:
  Routine Tick();
  bool registered_ = false;
};

}  // namespace ns
