/*
 * Carries an interstitial request from ShowInterstitial to its end. The close, a failed show or
 * the lack of a ready ad each emits an outcome and runs closedCallback, so the caller can wait for
 * that one callback.
 */
#include "game/platform/AdsInterstitialController.h"

#include "engine/core/Events.h"
#include "engine/core/Log.h"

namespace ns {

namespace {
void EmitAd(const char* outcome) {
  Events::Emit("ad", {{"format", "interstitial"}, {"outcome", outcome}});
}
}  // namespace

void AdsInterstitialController::Ready(AdMediationManager* manager) {
  Listen(manager, AdFormat::Interstitial);
}

void AdsInterstitialController::ShowInterstitial(std::function<void()> cb) {
  // Stored before Show, so a close raised from inside that call already finds it.
  closedCallback = std::move(cb);
  if (manager_ && manager_->IsReady(AdFormat::Interstitial)) {
    manager_->Show(AdFormat::Interstitial);
    return;
  }
  EmitAd("unavailable");
  if (auto cb = std::exchange(closedCallback, nullptr)) cb();
}

void AdsInterstitialController::AdFailedToLoad(int error) {
  Log::Info("Interstitial failed to load an ad with error: " + LoadErrorText(error));
}

void AdsInterstitialController::AdFailedToShow(const std::string& error) {
  Log::Error("Interstitial ad failed to open full screen content: " + error);
  // The service sends no close after a failed show; end the request here so the caller goes on.
  EmitAd("failed");
  if (auto cb = std::exchange(closedCallback, nullptr)) cb();
}

void AdsInterstitialController::AdClosed() {
  Log::Info("Interstitial ad full screen content closed");
  EmitAd("closed");
  // The exchange empties the member before the call, so the callback may start a new request and a
  // repeated close runs nothing.
  if (auto cb = std::exchange(closedCallback, nullptr)) cb();
}

}  // namespace ns
