#pragma once
#include "engine/core/Object.h"
#include "game/platform/AdService.h"

namespace ns {

class AdsStickyController : public Component, public SingleInstance<AdsStickyController> {
 public:
  bool showBanner = false;
  static inline AdBannerView* AdView = nullptr;
  bool isInit = false;

  void Ready(AdMediationManager* manager);
  void ShowStickyBanner();
  void HideStickyBanner();
  void MoveBanner(bool isTop);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ns
