#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "game/platform/AdService.h"

namespace ns {

class AdsRewardedController : public Component, public SingleInstance<AdsRewardedController> {
 public:
  std::function<void()> rewardedCallback;
  std::function<void()> closedCallback;

  void Ready(AdMediationManager* manager);
  void ShowRewardedAd(std::function<void()> rewardedCallback, std::function<void()> closedCallback);

  void AdCompleted();
  void AdFailedToLoad(int error);
  void AdFailedToShow(const std::string& error);
  void AdClosed();

  void Awake() override;
  void OnDestroy() override;

 private:
  AdMediationManager* manager_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool rewardedEarned_ = false;
};

}  // namespace ns
