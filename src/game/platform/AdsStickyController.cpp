/*
 * Drives the banner view that the ad manager creates. Ready fetches the view and applies
 * showBanner; until then show, hide and move requests are ignored.
 */
#include "game/platform/AdsStickyController.h"

namespace ns {

void AdsStickyController::OnDestroy() {
  // Tested before the base call unregisters this instance; a duplicate must leave the live
  // controller's view alone.
  if (Instance == this) AdView = nullptr;
  AdController::OnDestroy();
}

void AdsStickyController::Ready(AdMediationManager* manager) {
  AdView = manager ? manager->CreateBannerView() : nullptr;
  if (AdView) {
    if (showBanner)
      AdView->Show();
    else
      AdView->Hide();
  }
  isInit = true;
}

void AdsStickyController::ShowStickyBanner() {
  if (!isInit) return;
  showBanner = true;
  if (AdView) AdView->Show();
}

void AdsStickyController::HideStickyBanner() {
  if (!isInit) return;
  showBanner = false;
  if (AdView) AdView->Hide();
}

void AdsStickyController::MoveBanner(bool isTop) {
  if (!isInit) return;
  if (AdView) AdView->SetPosition(isTop ? BannerPosition::TopCenter : BannerPosition::BottomCenter);
}

}  // namespace ns
