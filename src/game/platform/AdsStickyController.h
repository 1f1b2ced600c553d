/*
 * Controls the one banner and remembers whether it should be visible.
 */
#pragma once
#include "game/platform/AdController.h"

namespace ns {

class AdsStickyController : public AdController<AdsStickyController> {
 public:
  bool showBanner = false;
  // Owned by the ad manager, never deleted here.
  static inline AdBannerView* AdView = nullptr;
  bool isInit = false;

  void Ready(AdMediationManager* manager);
  void ShowStickyBanner();
  void HideStickyBanner();
  void MoveBanner(bool isTop);

  void OnDestroy() override;
};

}  // namespace ns
