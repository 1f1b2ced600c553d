/*
 * Shows rewarded ads and tells the caller separately about the reward and the end of the request.
 */
#pragma once
#include <functional>
#include <string>

#include "game/platform/AdController.h"

namespace ns {

class AdsRewardedController : public AdController<AdsRewardedController> {
 public:
  std::function<void()> rewardedCallback;
  std::function<void()> closedCallback;

  void Ready(AdMediationManager* manager);
  void ShowRewardedAd(std::function<void()> rewardedCallback, std::function<void()> closedCallback);

  void AdCompleted();
  void AdFailedToLoad(int error);
  void AdFailedToShow(const std::string& error);
  void AdClosed();

 private:
  // Set by the reward and cleared at the close, where it picks the reported outcome.
  bool rewardedEarned_ = false;
};

}  // namespace ns
