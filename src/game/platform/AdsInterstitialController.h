#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "game/platform/AdService.h"

namespace ns {

class AdsInterstitialController : public Component,
                                  public SingleInstance<AdsInterstitialController> {
 public:
  std::function<void()> closedCallback;

  void Ready(AdMediationManager* manager);
  // Ends at once through closedCallback when no ad is ready.
  void ShowInterstitial(std::function<void()> closedCallback);

  void AdFailedToLoad(int error);
  void AdFailedToShow(const std::string& error);
  void AdClosed();

  void Awake() override;
  void OnDestroy() override;

 private:
  AdMediationManager* manager_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ns
