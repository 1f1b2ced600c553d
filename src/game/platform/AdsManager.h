#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "game/platform/AdService.h"

namespace ns {

// Starts the ad service on phone and development builds and hands its manager to the three
// format controllers. First live instance stays.
class AdsManager : public Component, public SingleInstance<AdsManager> {
 public:
  // None until the service has been started; none for the whole run when ads are off.
  static inline AdMediationManager* MediationManager = nullptr;

  AdMediationManager* GetAdManager();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void ResetStatics();

 private:
  // Freed by an engine reset only: at process exit the scene objects it points into are already
  // gone, so it is left to the operating system then.
  static inline AdMediationManager* owned_ = nullptr;
  bool isDuplicate_ = false;
};

}  // namespace ns
