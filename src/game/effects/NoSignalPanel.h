#pragma once
#include "engine/core/Object.h"

namespace ns {

// The no-signal screen that covers the picture while the player is being teleported.
class NoSignalPanel : public Component {
 public:
  GameObject* obj = nullptr;  // the panel's content, shown or hidden as a whole

  static inline NoSignalPanel* Instance = nullptr;

  void SetState(bool state);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ns
