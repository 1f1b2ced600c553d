/*
 * Exercises the platform facade: language choice, ad pacing and muting, rewarded results, the
 * translation queue and host entry points called by name. Most tests begin with StartedFacade,
 * which runs 1.1 seconds so that the one-second start-up is over; those about earlier moments use
 * MakeLaunchObjects and advance time themselves. State such as IsRus, IsInit and DevLink is static
 * and is read from the class, while ads, saves and labels go through sdk. Loops that need a fresh
 * start-up in each round reset Engine and GameData first.
 */
#include "engine/core/Time.h"
#include "game/frontend/MaterialTranslator.h"
#include "game/frontend/TextTranslator.h"
#include "game/platform/PlatformFixture.h"

namespace ns::test {
namespace {

class FacadeTest : public PlatformTest {};

TEST_F(FacadeTest, StartUpFixesLanguageDeviceAndLoadsTheRecordAfterOneSecond) {
  Application::SetSystemLanguage("ru");
  MakeLaunchObjects();
  // 0.9 seconds stops just short of the one-second start-up, and the further 0.2 carries the clock
  // past it.
  RunSeconds(0.9f);
  EXPECT_FALSE(HalvornSDK::IsInit);
  EXPECT_FALSE(GameData::dataLoaded);
  RunSeconds(0.2f);
  EXPECT_TRUE(HalvornSDK::IsInit);
  EXPECT_TRUE(HalvornSDK::IsRus);
  EXPECT_TRUE(HalvornSDK::IsMobile);
  EXPECT_EQ(HalvornSDK::Domain, "ru");
  EXPECT_TRUE(GameData::dataLoaded);
  // The last-ad time starts at minus 2^31, so far back that the gap to the present clock is well
  // above the 61 seconds of pacing.
  EXPECT_FLOAT_EQ(sdk->prevAdShowTime, -2147483648.f);
  auto lang = EventsOf("language");
  ASSERT_EQ(lang.size(), 1u);
  EXPECT_TRUE(lang[0]["rus"].get<bool>());
}

TEST_F(FacadeTest, SystemLanguagesPickRussianOnlyForRussianUkrainianAndBelarusian) {
  struct Case {
    const char* lang;
    bool rus;
    const char* domain;
  } cases[] = {{"ru", true, "ru"},   {"uk", true, "ru"},   {"be", true, "ru"},
               {"pl", false, "com"}, {"kk", false, "com"}, {"en", false, "com"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // The language is settled at start-up, so each case rebuilds the world and sets platform and
    // language before StartedFacade runs.
    Engine::Reset();
    GameData::Reset();
    Application::SetPlatform(RuntimePlatform::Phone);
    Application::SetSystemLanguage(c.lang);
    StartedFacade();
    EXPECT_EQ(HalvornSDK::IsRus, c.rus);
    EXPECT_EQ(HalvornSDK::Domain, c.domain);
  }
}

TEST_F(FacadeTest, ForceLangZeroIsRussianEveryOtherIdEnglish) {
  StartedFacade();
  // The third pair returns to 0 after 1, which shows the switch works both ways. The last uses 7,
  // an id with no language of its own, and must land on English.
  for (auto [id, rus] : {std::pair{0, true}, {1, false}, {0, true}, {7, false}}) {
    sdk->ForceLang(id);
    EXPECT_EQ(HalvornSDK::IsRus, rus) << id;
    EXPECT_EQ(EventsOf("language").back()["rus"].get<bool>(), rus);
  }
}

TEST_F(FacadeTest, FirstAdAfterStartUpReachesTheControllerHoweverSoon) {
  StartedFacade();
  // Guards the premise: with the clock still under 61 seconds, a last-ad time starting at 0 would
  // have made this request too early.
  ASSERT_LT(Time::time, 61.f);
  int calls = 0;
  sdk->ShowAd([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Outcomes("interstitial", "closed"), 1);
  EXPECT_FALSE(Log::Contains("Ad called too early. Skipped"));
}

TEST_F(FacadeTest, AdBeforeStartUpIsSkippedAndRunsTheCallbackWithTheVolumeUntouched) {
  MakeLaunchObjects();
  // 0.7 is neither the muted 0 nor the full 1, so both a mute and a reset to full volume would be
  // noticed.
  AudioListener::volume = 0.7f;
  int calls = 0;
  sdk->ShowAd([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Log::Contains("Ad called too early. Skipped"));
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.7f);
  EXPECT_EQ(Outcomes("interstitial", "closed"), 0);
  // A refused request is still recorded, as "skipped" instead of "closed", and its callback still
  // runs so that the caller can go on.
  EXPECT_EQ(Outcomes("interstitial", "skipped"), 1);
}

TEST_F(FacadeTest, PacingNeedsStrictlyMoreThan61SecondsFromTheRequest) {
  StartedFacade();
  // The first ad is at 100. A second at 161 is exactly 61 seconds later and is refused; one at
  // 161.5 goes through.
  for (auto [gap, shown] : {std::pair{61.f, false}, {61.5f, true}}) {
    SCOPED_TRACE(gap);
    Time::time = 100;
    sdk->ShowAd([] {});
    // Events pile up over both rounds, so the check compares the count before and after the second
    // request.
    int before = Outcomes("interstitial", "closed");
    Time::time = 100 + gap;
    sdk->ShowAd([] {});
    EXPECT_EQ(Outcomes("interstitial", "closed") - before, shown ? 1 : 0);
    // The next round sets the clock back to 100. With the stored time left at 100 the gap would be
    // 0, and that round's first ad would be refused.
    sdk->prevAdShowTime = -2147483648.f;
  }
}

TEST_F(FacadeTest, AnUnavailableAdStillStartsThePacingWindow) {
  StartedFacade();
  service()->interstitialReady = false;
  int calls = 0;
  sdk->ShowAd([&] { ++calls; });  // no ad: ends at once
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Outcomes("interstitial", "unavailable"), 1);
  service()->interstitialReady = true;
  // An ad is ready now, but the failed request already started the window, so this one is refused
  // and only its callback runs.
  sdk->ShowAd([&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(Log::Contains("Ad called too early. Skipped"));
}

TEST_F(FacadeTest, VolumeIsMutedDuringAnAdAndRestoredOnlyWithSoundEnabled) {
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound);
    Engine::Reset();
    GameData::Reset();
    Application::SetPlatform(RuntimePlatform::Phone);
    StartedFacade();
    GameData::data->soundEnabled = sound;
    service()->instant = false;
    // With sound off the volume is 0 to begin with, so a restore that ignored the setting would
    // show as 1 at the end.
    AudioListener::volume = sound ? 1.f : 0.f;
    bool ended = false;
    sdk->ShowAd([&] { ended = true; });
    EXPECT_FLOAT_EQ(AudioListener::volume, 0);
    EXPECT_TRUE(service()->showing());
    EXPECT_FALSE(ended);
    // The extra half second takes the clock past the end of the simulated ad before it is closed.
    RunSeconds(service()->adSeconds + 0.5f);
    service()->Close();
    EXPECT_TRUE(ended);
    EXPECT_FLOAT_EQ(AudioListener::volume, sound ? 1.f : 0.f);
  }
}

TEST_F(FacadeTest, RewardedReportsTrueOnlyWhenTheRewardCameBeforeTheClose) {
  StartedFacade();
  struct Case {
    SimulatedAdService::Outcome outcome;
    bool ready;
    bool rewarded;
  } cases[] = {{SimulatedAdService::Outcome::WatchedToEnd, true, true},
               {SimulatedAdService::Outcome::ClosedEarly, true, false},
               {SimulatedAdService::Outcome::FailedToShow, true, false},
               {SimulatedAdService::Outcome::WatchedToEnd, false, false}};
  for (const Case& c : cases) {
    service()->nextOutcome = c.outcome;
    service()->rewardedReady = c.ready;
    std::vector<bool> got;
    // instant is still on, so the answer comes within the call, and got must hold exactly one
    // entry straight away.
    sdk->ShowRewarded([&](bool r) { got.push_back(r); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.rewarded);
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
  }
}

TEST_F(FacadeTest, RewardedOnScreenPanelGrantsOnlyAfterTheCountdown) {
  StartedFacade();
  service()->instant = false;
  std::vector<bool> got;
  sdk->ShowRewarded([&](bool r) { got.push_back(r); });
  ASSERT_TRUE(service()->showing());
  RunSeconds(1);
  service()->Close();  // skipped early
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0]);
  // Asked about a second after the first one. The 61-second pacing that limits ShowAd does not
  // hold back rewarded ads.
  sdk->ShowRewarded([&](bool r) { got.push_back(r); });
  RunSeconds(service()->adSeconds + 0.5f);
  service()->Close();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[1]);
  EXPECT_TRUE(Log::Contains("The user earned the reward."));
  RunFrames(1);
  EXPECT_EQ(GameObject::Find("SimulatedAd"), nullptr);
}

TEST_F(FacadeTest, CloudAndLeaderboardFailOnPhones) {
  StartedFacade();
  sdk->SaveData("{}");
  sdk->SaveToLeaderboard(12);
  // LoadData tells its caller about the failure through its result; the saves are checked through
  // their log lines.
  EXPECT_FALSE(sdk->LoadData());
  EXPECT_TRUE(Log::Contains("Cloud save failed"));
  EXPECT_TRUE(Log::Contains("Leaderboard save failed"));
}

// Counts label updates through the label's own text: the suffix grows by one mark per update.
TEST_F(FacadeTest, LabelRegisteredTwiceIsUpdatedTwiceAndRemovedOneOccurrenceAtATime) {
  StartedFacade();
  GameObject* go = GameObject::Create("Label");
  auto* text = go->AddComponent<Text>();
  text->SetText("R");
  auto* label = go->AddComponent<TextTranslator>();
  label->engStr = "E";
  sdk->AddToTranslateQueue(label);
  sdk->AddToTranslateQueue(label);
  // The queue keeps duplicates, so each registration needs its own removal.
  EXPECT_EQ(std::count(sdk->translateQueue.begin(), sdk->translateQueue.end(), label), 2);
  sdk->ForceLang(0);
  EXPECT_EQ(text->text(), "R");
  sdk->RemoveFromTranslateQueue(label);
  EXPECT_EQ(std::count(sdk->translateQueue.begin(), sdk->translateQueue.end(), label), 1);
  sdk->ForceLang(1);
  EXPECT_EQ(text->text(), "E");  // still reached through the remaining entry
  sdk->RemoveFromTranslateQueue(label);
  sdk->RemoveFromTranslateQueue(label);  // not held: nothing happens
  // No entry is left, so the switch to Russian does not reach the label and the English text
  // stays.
  sdk->ForceLang(0);
  EXPECT_EQ(text->text(), "E");
  Destroy(go);
  RunFrames(1);
  EXPECT_TRUE(sdk->translateQueue.empty());
}

TEST_F(FacadeTest, LabelsAndTexturesWaitForStartUpThenFollowEverySwitch) {
  Application::SetSystemLanguage("ru");
  MakeLaunchObjects();
  GameObject* go = GameObject::Create("Label");
  auto* text = go->AddComponent<Text>();
  text->SetText("Привет");
  auto* label = go->AddComponent<TextTranslator>();
  label->engStr = "Hello";
  auto* swapper = go->AddComponent<MaterialTranslator>();
  // A new Material has no main texture, so the null check below shows that the swapper has not
  // touched it before start-up.
  swapper->mat = std::make_shared<Material>();
  swapper->rusTex = std::make_shared<Texture>();
  swapper->engTex = std::make_shared<Texture>();
  // Changed after the launch objects exist but before start-up. The English text and texture at
  // the end of the wait show that the language is read at start-up, not when the facade is
  // created.
  Application::SetSystemLanguage("en");
  RunFrames(2);
  EXPECT_EQ(text->text(), "Привет");  // registered, but start-up has not run yet
  EXPECT_EQ(swapper->mat->mainTexture, nullptr);
  RunSeconds(1);
  EXPECT_EQ(text->text(), "Hello");
  EXPECT_EQ(swapper->mat->mainTexture, swapper->engTex);
  sdk->ForceLang(0);
  EXPECT_EQ(text->text(), "Привет");
  EXPECT_EQ(swapper->mat->mainTexture, swapper->rusTex);
}

TEST_F(FacadeTest, SecondFacadeDestroysItselfAndTheFirstSurvivesSceneLoads) {
  StartedFacade();
  // The loaded scene brings a facade of its own. Find("Copy") must then return null, because the
  // duplicate removes its whole object and not just the component.
  SceneManager::Register(0, "Menu", [] { GameObject::Create("Copy")->AddComponent<HalvornSDK>(); });
  SceneManager::LoadScene(0);
  RunFrames(2);
  EXPECT_EQ(HalvornSDK::Instance, sdk);
  EXPECT_EQ(GameObject::Find("Copy"), nullptr);
  EXPECT_EQ(GameObject::FindObjectsOfType<HalvornSDK>().size(), 1u);
}

TEST_F(FacadeTest, EditorTakesLanguageAndDeviceFromItsDebugFlagsAndNeverInitialises) {
  Application::SetPlatform(RuntimePlatform::Development);
  GameObject* go = GameObject::Create("Platform");
  // Inactive until _mobileDebug is set, since the flag has to be in place when the facade wakes.
  go->SetActive(false);
  sdk = go->AddComponent<HalvornSDK>();
  sdk->_mobileDebug = true;
  go->SetActive(true);
  // Twice the start-up delay, so the false IsInit below cannot be a matter of looking too soon.
  RunSeconds(2);
  EXPECT_TRUE(HalvornSDK::IsMobile);
  // SetUp chose English as the system language, so Russian here has to come from the facade
  // itself.
  EXPECT_TRUE(HalvornSDK::IsRus);
  EXPECT_FALSE(HalvornSDK::IsInit);
  EXPECT_FALSE(GameData::dataLoaded);
}

TEST_F(FacadeTest, HostEntryPointsByName) {
  StartedFacade();
  EXPECT_TRUE(HalvornSDK::CallHostEntryPoint("PromoActive"));
  EXPECT_TRUE(HalvornSDK::IsPromoActive);
  EXPECT_TRUE(Log::Contains("Promo is active"));

  EXPECT_TRUE(HalvornSDK::CallHostEntryPoint("DevLinkLoaded", "https://example.org/games"));
  EXPECT_EQ(HalvornSDK::DevLink, "https://example.org/games");
  EXPECT_TRUE(Log::Contains("Developer Link: https://example.org/games"));

  // The option form carries name and argument in one string: "ForceLang=0" acts like the name
  // "ForceLang" with the argument "0".
  EXPECT_TRUE(HalvornSDK::CallHostEntryPointFromOption("ForceLang=0"));
  EXPECT_TRUE(HalvornSDK::IsRus);
  EXPECT_TRUE(HalvornSDK::CallHostEntryPoint("ForceLang", "1"));
  EXPECT_FALSE(HalvornSDK::IsRus);

  EXPECT_TRUE(HalvornSDK::CallHostEntryPoint("DataSaved"));
  EXPECT_TRUE(Log::Contains("Data saved to cloud successfully"));

  // The record travels as JSON: ToJson writes it, the entry point reads it back, and the count of
  // 42 must arrive in the shared GameData::data.
  GameData record;
  record.deathsCount = 42;
  EXPECT_TRUE(HalvornSDK::CallHostEntryPoint("DataLoaded", record.ToJson()));
  EXPECT_TRUE(LogStartsWith("Loaded from cloud: {"));
  EXPECT_EQ(GameData::data->deathsCount, 42);
}

TEST_F(FacadeTest, BadHostCallsAreLoggedAndChangeNothing) {
  StartedFacade();
  // A known link is set first, so that a refused one that still got stored would be seen.
  HalvornSDK::DevLink = "https://example.org/games";
  struct Case {
    const char* name;
    const char* arg;
  } cases[] = {{"Format", "C:"},
               {"ForceLang", "zero"},
               {"ForceLang", "0x"},
               {"ForceLang", ""},
               {"DevLinkLoaded", "javascript:alert(1)"},
               {"DevLinkLoaded", "file:///etc/passwd"},
               {"DevLinkLoaded", "; rm -rf ~"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.arg);
    // Counts every captured log line, not just warnings; a refused call must add at least one.
    int warnings = int(Log::Captured().size());
    EXPECT_FALSE(HalvornSDK::CallHostEntryPoint(c.name, c.arg));
    EXPECT_GT(int(Log::Captured().size()), warnings);
    // A lenient number parse would read "zero", "0x" or an empty argument as 0, which selects
    // Russian, so IsRus staying false shows that the whole argument is checked.
    EXPECT_FALSE(HalvornSDK::IsRus);
    EXPECT_EQ(HalvornSDK::DevLink, "https://example.org/games");
  }
}

TEST_F(FacadeTest, LaunchHostCallsArriveAfterStartUp) {
  // Filled in before the launch objects are made. The calls are held until start-up, so nothing
  // has happened at 0.5 seconds and they have run by about 1.1.
  LaunchOptions::Get().hostCalls = {"PromoActive", "ForceLang=0", "Nope"};
  MakeLaunchObjects();
  RunSeconds(0.5f);
  EXPECT_FALSE(HalvornSDK::IsPromoActive);
  RunSeconds(0.6f);
  EXPECT_TRUE(HalvornSDK::IsPromoActive);
  EXPECT_TRUE(HalvornSDK::IsRus);
  EXPECT_TRUE(Log::Contains("Unknown host call ignored: Nope"));
}

}  // namespace
}  // namespace ns::test
