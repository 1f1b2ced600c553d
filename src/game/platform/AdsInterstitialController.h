#pragma once
#include <functional>
#include <string>

#include "game/platform/AdController.h"

namespace ns {

class AdsInterstitialController : public AdController<AdsInterstitialController> {
 public:
  std::function<void()> closedCallback;

  void Ready(AdMediationManager* manager);
  // Ends at once through closedCallback when no ad is ready.
  void ShowInterstitial(std::function<void()> closedCallback);

  void AdFailedToLoad(int error);
  void AdFailedToShow(const std::string& error);
  void AdClosed();
};

}  // namespace ns
