#pragma once
#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace ns {

// The way out of both end-of-run screens: Enter or the retry button plays again, Escape or the
// menu button goes back to the menu. Either leaves once, behind the loading panel, through a
// paced interstitial and then a one-second pause.
class ResultSceneManager : public Component {
 public:
  GameObject* loadingPanel = nullptr;

  void RetryRequest();
  void ToMainMenuRequest();
  void Retry();
  void ToMainMenu();

  void Update() override;

 protected:
  // Called first in Start: 60 fps and a free cursor for the buttons.
  static void PrepareScreen();
  // Called last in Start: the banner at the top or bottom, then the fade in.
  static void RevealScreen(bool bannerOnTop);

 private:
  // Runs then after the ad; the scene may have been unloaded by the time the ad ends.
  void Leave(std::function<void()> then);

  bool requested_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ns
