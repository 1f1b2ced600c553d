/*
 * Checks when the ad service starts, how interstitial and rewarded requests end, and how the
 * banner follows its controller. Requests go in through the controllers' Instance pointers, and
 * the tests then play the ad service themselves by raising close, completion and load-failure
 * events on the object that service() returns. MakeLaunchObjects turns instant on, so a request
 * ends inside the call; tests that need an ad held open turn it off before asking.
 */
#include "game/platform/PlatformFixture.h"

namespace ns::test {
namespace {

class AdsTest : public PlatformTest {};

TEST_F(AdsTest, ServiceStartsOnPhoneAndDevelopmentOnlyAndWhenEnabled) {
  struct Case {
    RuntimePlatform platform;
    bool enabled;
    bool started;
  } cases[] = {{RuntimePlatform::Phone, true, true},
               {RuntimePlatform::Development, true, true},
               {RuntimePlatform::Phone, false, false},
               {RuntimePlatform::Desktop, true, false},
               {RuntimePlatform::Browser, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Application::PlatformName(c.platform));
    Engine::Reset();
    Application::SetPlatform(c.platform);
    GameObject* go = GameObject::Create("Platform");
    // Kept inactive until enableMobileAds is set, so that the components wake with the case's flag
    // already in place.
    go->SetActive(false);
    go->AddComponent<HalvornSDK>()->enableMobileAds = c.enabled;
    go->AddComponent<AdsInterstitialController>();
    go->AddComponent<AdsRewardedController>();
    go->AddComponent<AdsStickyController>();
    go->AddComponent<AdsManager>();
    go->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(AdsManager::MediationManager != nullptr, c.started);
    EXPECT_EQ(AdsStickyController::Instance->isInit, c.started);
    // Ads off: requests still end at once.
    int closed = 0;
    // This test bypasses MakeLaunchObjects and leaves instant alone, so a started service may hold
    // the ad open. The count is therefore checked only where ads are off.
    AdsInterstitialController::Instance->ShowInterstitial([&] { ++closed; });
    if (!c.started) {
      EXPECT_EQ(closed, 1);
    }
  }
}

TEST_F(AdsTest, InterstitialWithNoAdReadyEndsWithinTheCall) {
  MakeLaunchObjects();
  service()->interstitialReady = false;
  int closed = 0;
  AdsInterstitialController::Instance->ShowInterstitial([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  service()->RaiseClosed(AdFormat::Interstitial);  // a stray close runs nothing more
  EXPECT_EQ(closed, 1);
}

TEST_F(AdsTest, RewardedWatchedReportsRewardBeforeCloseAndLateRewardGrantsNothing) {
  MakeLaunchObjects();
  service()->instant = false;
  std::vector<std::string> seen;
  AdsRewardedController::Instance->ShowRewardedAd([&] { seen.push_back("reward"); },
                                                  [&] { seen.push_back("close"); });
  // The completion grants the reward and the close ends the request. The second completion then
  // finds nothing to reward, so seen stays at two entries.
  service()->RaiseCompleted();
  service()->RaiseClosed(AdFormat::Rewarded);
  service()->RaiseCompleted();  // after the close
  EXPECT_EQ(seen, (std::vector<std::string>{"reward", "close"}));
  EXPECT_TRUE(Log::Contains("Rewarded ad full screen content closed"));
}

TEST_F(AdsTest, FailureToShowEndsTheRequestAsIfClosed) {
  MakeLaunchObjects();
  // Set once, yet it governs both requests below: each adds one to closed, which makes 2, and the
  // reward callback does not run.
  service()->nextOutcome = SimulatedAdService::Outcome::FailedToShow;
  int closed = 0, rewarded = 0;
  AdsInterstitialController::Instance->ShowInterstitial([&] { ++closed; });
  AdsRewardedController::Instance->ShowRewardedAd([&] { ++rewarded; }, [&] { ++closed; });
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(rewarded, 0);
  EXPECT_TRUE(LogStartsWith("Interstitial ad failed to open full screen content: "));
  EXPECT_TRUE(LogStartsWith("Rewarded ad failed to open full screen content: "));
  EXPECT_EQ(Outcomes("interstitial", "failed"), 1);
}

TEST_F(AdsTest, LoadFailuresAreOnlyLoggedWithTheServiceMessage) {
  MakeLaunchObjects();
  int closed = 0;
  // Planted directly, without a request, so that a load failure taking the close path would show
  // up in the count.
  AdsInterstitialController::Instance->closedCallback = [&] { ++closed; };
  service()->RaiseFailedToLoad(AdFormat::Interstitial, 3);
  service()->RaiseFailedToLoad(AdFormat::Rewarded, 2);
  EXPECT_TRUE(Log::Contains("Interstitial failed to load an ad with error: No fill"));
  EXPECT_TRUE(Log::Contains("Rewarded failed to load an ad with error: Network error"));
  EXPECT_EQ(closed, 0);
}

TEST_F(AdsTest, SecondCopyOfAControllerKeepsTheFirstAndItsCallbacks) {
  MakeLaunchObjects();
  service()->instant = false;
  int closed = 0;
  auto* first = AdsInterstitialController::Instance;
  first->ShowInterstitial([&] { ++closed; });
  GameObject* copy = GameObject::Create("Copy");
  copy->AddComponent<AdsInterstitialController>();
  copy->AddComponent<AdsRewardedController>();
  copy->AddComponent<AdsStickyController>();
  copy->AddComponent<AdsManager>();
  RunFrames(2);
  EXPECT_EQ(AdsInterstitialController::Instance, first);
  EXPECT_FALSE(IsAlive(copy));
  // Ends the ad that was opened before the copy existed. A count of 1 shows that the callback
  // outlived the copy's arrival and removal.
  service()->Close();
  EXPECT_EQ(closed, 1);
}

TEST_F(AdsTest, BannerMovesAndShowsOnlyOnceReady) {
  GameObject* go = GameObject::Create("Sticky");
  auto* sticky = go->AddComponent<AdsStickyController>();
  sticky->ShowStickyBanner();  // not ready: dropped, not remembered
  sticky->MoveBanner(true);
  EXPECT_FALSE(sticky->showBanner);
  SimulatedAdService svc;
  sticky->Ready(&svc);
  ASSERT_NE(AdsStickyController::AdView, nullptr);
  // Ready creates the view hidden, which also shows that the earlier ShowStickyBanner call left
  // nothing pending.
  EXPECT_FALSE(AdsStickyController::AdView->visible());
  sticky->ShowStickyBanner();
  sticky->MoveBanner(true);
  EXPECT_TRUE(AdsStickyController::AdView->visible());
  EXPECT_EQ(AdsStickyController::AdView->position(), BannerPosition::TopCenter);
  sticky->MoveBanner(false);
  EXPECT_EQ(AdsStickyController::AdView->position(), BannerPosition::BottomCenter);
  sticky->HideStickyBanner();
  EXPECT_FALSE(AdsStickyController::AdView->visible());
  // svc lives on this test's stack, so the banner's owner is destroyed, and a frame run to carry
  // that out, before svc goes out of scope.
  Destroy(go);
  RunFrames(1);
}

}  // namespace
}  // namespace ns::test
