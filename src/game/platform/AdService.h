#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ns {

// The ad mediation service as the game sees it: it loads ads by itself, answers whether a
// format is ready, shows a ready ad, reports events, and offers one banner view. Events must be
// delivered on the main thread.
enum class AdFormat { Interstitial, Rewarded };

enum class BannerPosition { TopCenter, BottomCenter };

class AdBannerView {
 public:
  virtual ~AdBannerView() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetPosition(BannerPosition p) = 0;
  virtual bool visible() const = 0;
  virtual BannerPosition position() const = 0;
};

struct AdFormatEvents {
  std::vector<std::function<void(int errorCode)>> failedToLoad;
  std::vector<std::function<void(const std::string& error)>> failedToShow;
  std::vector<std::function<void()>> closed;
  std::vector<std::function<void()>> completed;  // rewarded only: reward earned
};

class AdMediationManager {
 public:
  virtual ~AdMediationManager() = default;
  virtual bool IsReady(AdFormat format) const = 0;
  virtual void Show(AdFormat format) = 0;
  // The banner view of the standard size, created hidden; the manager owns it.
  virtual AdBannerView* CreateBannerView() = 0;
  // The service's message text for a load error code.
  virtual std::string ErrorMessage(int errorCode) const;

  AdFormatEvents& events(AdFormat format) {
    return format == AdFormat::Interstitial ? interstitial_ : rewarded_;
  }

  // Raise events (the service's own code, and tests).
  void RaiseFailedToLoad(AdFormat f, int code);
  void RaiseFailedToShow(AdFormat f, const std::string& error);
  void RaiseClosed(AdFormat f);
  void RaiseCompleted();

 private:
  AdFormatEvents interstitial_, rewarded_;
};

// Builds the service's manager; the simulated service unless a test installs its own.
class AdService {
 public:
  using Factory = std::function<std::unique_ptr<AdMediationManager>()>;
  static std::unique_ptr<AdMediationManager> Build();
  static void SetFactory(Factory f);  // empty: back to the simulated service
};

}  // namespace ns
