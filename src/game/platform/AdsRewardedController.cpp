/*
 * Carries a rewarded ad request from ShowRewardedAd to its end. Each way of ending runs
 * closedCallback, while rewardedCallback runs only when the service reports the reward. That
 * report has to come before the close, which drops rewardedCallback.
 */
#include "game/platform/AdsRewardedController.h"

#include "engine/core/Events.h"
#include "engine/core/Log.h"

namespace ns {

namespace {
void EmitAd(const char* outcome) {
  Events::Emit("ad", {{"format", "rewarded"}, {"outcome", outcome}});
}
}  // namespace

void AdsRewardedController::Ready(AdMediationManager* manager) {
  // Without a manager nothing is hooked, and ShowRewardedAd ends requests at once as unavailable.
  if (!Listen(manager, AdFormat::Rewarded)) return;
  manager->events(AdFormat::Rewarded).completed.push_back(WhileAlive([this] { AdCompleted(); }));
}

void AdsRewardedController::ShowRewardedAd(std::function<void()> rewarded,
                                           std::function<void()> closed) {
  rewardedCallback = std::move(rewarded);
  closedCallback = std::move(closed);
  if (manager_ && manager_->IsReady(AdFormat::Rewarded)) {
    manager_->Show(AdFormat::Rewarded);
    return;
  }
  EmitAd("unavailable");
  rewardedCallback = nullptr;
  if (auto cb = std::exchange(closedCallback, nullptr)) cb();
}

void AdsRewardedController::AdCompleted() {
  Log::Info("The user earned the reward.");
  // Emptied by the exchange, so a second report for the same request grants nothing more.
  if (auto cb = std::exchange(rewardedCallback, nullptr)) cb();
  rewardedEarned_ = true;
}

void AdsRewardedController::AdFailedToLoad(int error) {
  Log::Info("Rewarded failed to load an ad with error: " + LoadErrorText(error));
}

void AdsRewardedController::AdFailedToShow(const std::string& error) {
  Log::Error("Rewarded ad failed to open full screen content: " + error);
  // No close follows a failed show; end the request without a reward.
  EmitAd("failed");
  rewardedCallback = nullptr;
  rewardedEarned_ = false;
  if (auto cb = std::exchange(closedCallback, nullptr)) cb();
}

void AdsRewardedController::AdClosed() {
  Log::Info("Rewarded ad full screen content closed");
  EmitAd(rewardedEarned_ ? "rewarded" : "closed");
  rewardedEarned_ = false;
  // Both callbacks leave their members before the call. Clearing rewardedCallback afterwards would
  // wipe out a new request started inside cb.
  auto cb = std::exchange(closedCallback, nullptr);
  rewardedCallback = nullptr;
  if (cb) cb();
}

}  // namespace ns
