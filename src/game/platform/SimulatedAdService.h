#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/UI.h"
#include "game/platform/AdService.h"

namespace ns {

// Stand-in for the ad network on phone and development builds: an ad is a full-screen in-game
// panel with a countdown and a close control. Tests set readiness and how the next ad ends.
class SimulatedAdService : public AdMediationManager {
 public:
  enum class Outcome { WatchedToEnd, ClosedEarly, FailedToShow };

  bool interstitialReady = true;
  bool rewardedReady = true;
  Outcome nextOutcome = Outcome::WatchedToEnd;
  // Length of the countdown; the close control works from its end (or at once when the
  // outcome is ClosedEarly).
  float adSeconds = 5;
  // When set, an ad ends by itself with nextOutcome, without drawing a panel (tests).
  bool instant = false;

  bool IsReady(AdFormat format) const override;
  void Show(AdFormat format) override;
  AdBannerView* CreateBannerView() override;

  bool showing() const { return panel_ != nullptr; }
  AdFormat showingFormat() const { return showingFormat_; }
  // Ends the ad on screen as the player would: close pressed (after the countdown or early).
  void Close();
  // Seconds left on the countdown of the ad on screen.
  float remaining() const;

  ~SimulatedAdService() override;

 private:
  friend class SimulatedAdPanel;
  void Finish(bool watched);
  AdBannerView* banner_ = nullptr;
  GameObject* panel_ = nullptr;
  AdFormat showingFormat_ = AdFormat::Interstitial;
  double shownAt_ = 0;
};

}  // namespace ns
