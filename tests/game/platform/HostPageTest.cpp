/*
 * Runs the facade as a browser build against a page that records what it is asked. Requests go out
 * through the HostPage virtual methods and are kept in order as short strings; answers come back
 * when a test calls HostPage::Deliver with an entry point's name and argument. The page has to be
 * current before the facade starts, because start-up already signs in and asks for the cloud copy.
 * The last test stands apart and checks Application's rule for mobile devices.
 */
#include "engine/platform/HostPage.h"

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/platform/PlatformFixture.h"

namespace ns::test {
namespace {

// The hosting page of a browser build, recording what the game asks of it.
class FakePage : public HostPage {
 public:
  void GameReady() override { calls.push_back("ready"); }
  void ShowInterstitial() override { calls.push_back("interstitial"); }
  void ShowRewarded() override { calls.push_back("rewarded"); }
  // The data follows the word "save", so a test can look for the request without knowing the whole
  // record.
  void SaveCloud(const std::string& data) override { calls.push_back("save " + data); }
  bool LoadCloud() override {
    calls.push_back("load");
    return keepsCloud;
  }
  void SubmitScore(int score) override { calls.push_back("score " + std::to_string(score)); }
  void SignIn() override { calls.push_back("signIn"); }
  // Matches the start of a call, so "save {" finds a save whatever the record holds. By the same
  // rule "score 1" would also match "score 12".
  bool Asked(const std::string& what) const {
    for (auto& c : calls)
      if (c.rfind(what, 0) == 0) return true;
    return false;
  }
  std::vector<std::string> calls;
  bool keepsCloud = true;
};

class HostPageTest : public PlatformTest {
 protected:
  void SetUp() override {
    // The base SetUp selects the phone platform, so it must run before Browser is chosen.
    PlatformTest::SetUp();
    Application::SetPlatform(RuntimePlatform::Browser);
    HostPage::SetCurrent(&page);
  }
  void TearDown() override {
    // page is a member of this fixture, so it is withdrawn first and the base teardown cannot call
    // into it.
    HostPage::SetCurrent(nullptr);
    PlatformTest::TearDown();
  }
  FakePage page;
};

TEST_F(HostPageTest, StartUpSignsInAndAsksForTheCloudCopy_AndSignedInOpensCloudSaves) {
  StartedFacade();
  EXPECT_TRUE(page.Asked("signIn"));
  EXPECT_TRUE(page.Asked("load"));
  // Not signed in yet: the local save stays local.
  EXPECT_FALSE(page.Asked("save"));
  EXPECT_TRUE(Log::Contains("Cloud save failed"));

  EXPECT_TRUE(HostPage::Deliver("SignedIn", "1"));
  EXPECT_TRUE(HalvornSDK::IsAuth);
  GameData::SaveData();
  EXPECT_TRUE(page.Asked("save {"));
  sdk->SaveToLeaderboard(12);
  EXPECT_TRUE(page.Asked("score 12"));

  EXPECT_TRUE(HostPage::Deliver("SignedIn", "0"));
  EXPECT_FALSE(HalvornSDK::IsAuth);
  // "1" signs in and "0" signs out; an argument such as "yes" is refused.
  EXPECT_FALSE(HostPage::Deliver("SignedIn", "yes"));
}

TEST_F(HostPageTest, InterstitialGoesToThePageAndEndsWithItsAnswer) {
  StartedFacade();
  int done = 0;
  sdk->ShowAd([&] { ++done; });
  EXPECT_TRUE(page.Asked("interstitial"));
  // The request is now pending: the sound is muted and the callback waits until the page delivers
  // AdShown.
  EXPECT_EQ(AudioListener::volume, 0);
  EXPECT_EQ(done, 0);
  // The simulated ad network of phone builds plays no part here.
  EXPECT_EQ(Outcomes("interstitial", "shown"), 0);
  EXPECT_TRUE(HostPage::Deliver("AdShown", ""));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(AudioListener::volume, 1);
  // A second answer runs nothing again.
  HostPage::Deliver("AdShown", "");
  EXPECT_EQ(done, 1);
}

TEST_F(HostPageTest, RewardedReportsTheRewardOnlyWhenThePageGrantedItBeforeClosing) {
  StartedFacade();
  for (bool granted : {true, false}) {
    SCOPED_TRACE(granted);
    std::vector<bool> results;
    sdk->ShowRewarded([&](bool r) { results.push_back(r); });
    EXPECT_EQ(AudioListener::volume, 0);
    // Reward and close are separate messages. The close alone produces the result, which is true
    // only if Rewarded came first.
    if (granted) HostPage::Deliver("Rewarded", "");
    HostPage::Deliver("RewardedClosed", "");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], granted);
    EXPECT_EQ(AudioListener::volume, 1);
  }
}

TEST_F(HostPageTest, ThePageHearsReadyOnceHoweverOftenTheRecordArrives) {
  StartedFacade();
  sdk->GameInitialized();
  sdk->GameInitialized();
  HostPage::Deliver("DataLoaded", "");
  int ready = 0;
  // Only exact "ready" entries are counted; the other requests made during start-up are passed
  // over.
  for (auto& c : page.calls) ready += c == "ready";
  EXPECT_EQ(ready, 1);
}

TEST_F(HostPageTest, OtherPlatformsNeverReachThePage) {
  // The page stays current, so an empty call list shows that the platform decides. It is set
  // before start-up, which would otherwise sign in.
  Application::SetPlatform(RuntimePlatform::Phone);
  StartedFacade();
  int done = 0;
  sdk->ShowAd([&] { ++done; });
  EXPECT_EQ(done, 1);  // the phone's ad service ends it
  sdk->GameInitialized();
  EXPECT_TRUE(page.calls.empty());
}

TEST_F(HostPageTest, EntryPointsBeforeTheFacadeExistsAreRefused) {
  Log::StartCapture();
  EXPECT_FALSE(HostPage::Deliver("PromoActive", ""));
  EXPECT_FALSE(HalvornSDK::IsPromoActive);
  EXPECT_TRUE(Log::Contains("Host call PromoActive ignored: no platform facade"));
}

TEST(BrowserDevice, APhoneOrTabletBrowserCountsAsMobile) {
  struct Case {
    RuntimePlatform platform;
    bool mobileDevice, mobile;
  } cases[] = {{RuntimePlatform::Browser, true, true},
               {RuntimePlatform::Browser, false, false},
               {RuntimePlatform::Desktop, true, false},
               {RuntimePlatform::Phone, false, true}};
  // The device flag matters only in a browser: a desktop stays non-mobile with it set, and a phone
  // is mobile without it.
  for (const Case& c : cases) {
    Application::SetPlatform(c.platform);
    Application::SetMobileDevice(c.mobileDevice);
    EXPECT_EQ(Application::isMobilePlatform(), c.mobile);
  }
  // This test has no fixture to restore the platform, so it resets Application itself.
  Application::Reset();
  EXPECT_FALSE(Application::isMobilePlatform());
}

}  // namespace
}  // namespace ns::test
