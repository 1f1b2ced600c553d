#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/HostPage.h"

namespace ns {

// The hosting page as the game sees it: requests go to the page's `nosignalHost` object (see
// web/page/host.js); its answers arrive through the exported entry points, wait in a queue and
// reach the facade at the start of the next frame, on the game's own turn. A page without a
// host object answers every request at once as "nothing there", so the game never waits on it.
class WebHost : public HostPage {
 public:
  static WebHost& Get();

  void GameReady() override;
  void ShowInterstitial() override;
  void ShowRewarded() override;
  void SaveCloud(const std::string& data) override;
  bool LoadCloud() override;
  void SubmitScore(int score) override;
  void SignIn() override;

  // The portal's own notices: whether gameplay is running, and the game's end.
  void GameplayChanged(bool active);
  void GameEnded(int exitCode);
  // Whether the game wants the mouse captured (a level on a desktop browser).
  void PointerLockWanted(bool wanted);

  // True from an ad request until its closing answer has been delivered: the game stands still.
  bool adShowing() const { return adShowing_; }

  void Queue(std::string name, std::string arg);
  // Delivers the queued entry points in order.
  void Drain();

 private:
  bool adShowing_ = false;
  std::vector<std::pair<std::string, std::string>> queue_;
};

}  // namespace ns
