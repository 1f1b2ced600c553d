/*
 * Connects the game to its platform: language, ads, cloud saves, scores and sign-in. Outside the
 * editor a start-up routine sets the shared flags, loads the data and then delivers the host calls
 * given at launch. The hosting page answers by name through CallHostEntryPoint, which runs the
 * matching method on the live instance. Ads go to the page if there is one, else to the format
 * controllers, and end in AdShown or RewardedClosed, which restore the sound and run the waiting
 * callback.
 */
#include "game/platform/HalvornSDK.h"

#include <algorithm>
#include <charconv>

#include "engine/audio/Audio.h"
#include "engine/core/ClassState.h"
#include "engine/core/Engine.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/HostPage.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/GameData.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/MaterialTranslator.h"
#include "game/frontend/TextTranslator.h"
#include "game/platform/AdsInterstitialController.h"
#include "game/platform/AdsRewardedController.h"

namespace ns {

namespace {
[[maybe_unused]] const bool kClassState =
    ClassState::Keep(HalvornSDK::IsInit, HalvornSDK::IsRus, HalvornSDK::IsAuth,
                     HalvornSDK::IsMobile, HalvornSDK::IsPromoActive);
}  // namespace

namespace {

// Stays set when the instance is destroyed, so a later one does not repeat the launch calls;
// ResetStatics clears it.
bool gHostCallsDelivered = false;
bool gReadyTold = false;  // the page hears "ready" once per run, however often data arrives

void RestoreVolume() {
  AudioListener::pause = false;
  // Without a record the fresh default (sound on) applies.
  bool sound = GameData::data ? GameData::data->soundEnabled : true;
  // With sound switched off the volume stays at the 0 set when the ad began; only the pause is
  // lifted.
  if (sound) AudioListener::volume = 1;
}

// The hosting page serves ads, the cloud copy and the leaderboard on the browser platform.
HostPage* Host() {
  return Application::platform() == RuntimePlatform::Browser ? HostPage::Current() : nullptr;
}

void EmitLanguage() { Events::Emit("language", {{"rus", HalvornSDK::IsRus}}); }

// Takes the whole string or nothing: "12" and "+12" pass, while "12a", " 12", a lone "+" and
// values too large for an int fail. std::from_chars accepts no plus sign, so it is skipped first.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e;
}

}  // namespace

void HalvornSDK::ResetStatics() {
  IsInit = false;
  IsRus = false;
  IsAuth = false;
  IsMobile = false;
  Domain.clear();
  DevLink.clear();
  IsPromoActive = false;
  Instance = nullptr;
  gHostCallsDelivered = false;
  gReadyTold = false;
  HostPage::SetReceiver(nullptr);
}

void HalvornSDK::Awake() {
  static const bool resetRegistered = (Engine::AddResetHandler(&HalvornSDK::ResetStatics), true);
  (void)resetRegistered;
  if (!RegisterFirstStays(this)) {
    isDuplicate_ = true;
    return;
  }
  DontDestroyOnLoad(gameObject());
  // The receiver is a static function that looks up Instance on each call, so it holds no pointer
  // to this object.
  HostPage::SetReceiver(&HalvornSDK::CallHostEntryPoint);
  // The start-up routine does not run in the editor, so the debug switches set these flags here.
  if (Application::isEditor()) {
    if (_mobileDebug) IsMobile = true;
    if (!_engDebug) IsRus = true;
  }
}

void HalvornSDK::Start() {
  // A duplicate must not run the start-up again, which would reset the flags and reload the data.
  if (isDuplicate_) return;
  if (!Application::isEditor()) {
    StartRoutine("SDKInitialization", SDKInitialization());
  } else {
    // The start-up routine never runs here; host calls still arrive a second after launch.
    Invoke("DeliverLaunchHostCalls", 1, [this] { DeliverLaunchHostCalls(); });
  }
}

void HalvornSDK::OnDestroy() {
  // A duplicate has nothing to undo. For the live instance, CancelInvoke drops a pending launch
  // delivery, whose lambda holds this pointer.
  if (Instance == this) {
    CancelInvoke();
    Unregister(this);
  }
}

Routine HalvornSDK::SDKInitialization() {
  co_await WaitSeconds(1);
  IsInit = true;
  // So far in the past that the first ad request passes the 61 second gap whatever the clock says.
  prevAdShowTime = -2147483648.f;
  IsRus = IsRussianSystemLanguage(Application::systemLanguage());
  Domain = IsRus ? "ru" : "com";
  IsMobile = Application::isMobilePlatform();
  EmitLanguage();
  ApplyLanguage();
  // Cleared before the sign-in request, because the answer arrives through SignedIn and sets it.
  IsAuth = false;
  if (HostPage* host = Host()) host->SignIn();
  GameData::LoadData();
  // Comes last so that a ForceLang or SignedIn call given at launch is not overwritten by the
  // values set above.
  DeliverLaunchHostCalls();
}

// Compares only the first two characters in lower case, so "ru-RU" and "RU" are both looked up as
// "ru" in rusSysLangs.
bool HalvornSDK::IsRussianSystemLanguage(const std::string& code) const {
  std::string c = code.substr(0, 2);
  std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return std::find(rusSysLangs.begin(), rusSysLangs.end(), c) != rusSysLangs.end();
}

void HalvornSDK::ApplyLanguage() {
  // A label may unregister itself while being updated; walk copies.
  auto labels = translateQueue;
  for (TextTranslator* t : labels) t->UpdateText();
  auto mats = translateQueueMat;
  for (MaterialTranslator* m : mats) m->UpdateMaterial();
}

void HalvornSDK::DeliverLaunchHostCalls() {
  if (gHostCallsDelivered) return;
  gHostCallsDelivered = true;
  for (const std::string& call : LaunchOptions::Get().hostCalls) CallHostEntryPointFromOption(call);
}

// Keeps a bare pointer, so a label has to be removed before it is destroyed. One added before
// start-up gets its text from ApplyLanguage later; one added afterwards, or in the editor, is
// updated at once.
void HalvornSDK::AddToTranslateQueue(TextTranslator* sender) {
  if (!sender) return;
  translateQueue.push_back(sender);
  if (IsInit || Application::isEditor()) sender->UpdateText();
}

void HalvornSDK::RemoveFromTranslateQueue(TextTranslator* sender) {
  // Erases the first match only, so a label added twice needs two removals. An unknown label
  // changes nothing.
  auto it = std::find(translateQueue.begin(), translateQueue.end(), sender);
  if (it != translateQueue.end()) translateQueue.erase(it);
}

// Follows the same rules as AddToTranslateQueue, for materials.
void HalvornSDK::AddToTranslateMatQueue(MaterialTranslator* sender) {
  if (!sender) return;
  translateQueueMat.push_back(sender);
  if (IsInit || Application::isEditor()) sender->UpdateMaterial();
}

void HalvornSDK::RemoveFromTranslateMatQueue(MaterialTranslator* sender) {
  auto it = std::find(translateQueueMat.begin(), translateQueueMat.end(), sender);
  if (it != translateQueueMat.end()) translateQueueMat.erase(it);
}

// Id 0 turns Russian on and any other id turns it off; registered labels and materials follow at
// once.
void HalvornSDK::ForceLang(int langId) {
  IsRus = langId == 0;
  EmitLanguage();
  ApplyLanguage();
}

// Mutes the game, shows an interstitial and runs callback when it ends. A request that comes too
// early leaves the sound alone and runs callback immediately, so the caller goes on either way.
void HalvornSDK::ShowAd(std::function<void()> callback) {
  double now = Time::time;
  // The gap counts from the last accepted request, not from its close. After one at 100 seconds, a
  // request at 161 is skipped and one at 162 goes through.
  if (now - double(prevAdShowTime) > 61.0) {
    adCallback = std::move(callback);
    AudioListener::volume = 0;
    AudioListener::pause = true;
    prevAdShowTime = float(now);
    if (HostPage* host = Host()) {
      host->ShowInterstitial();
    } else if (AdsInterstitialController::Instance) {
      AdsInterstitialController::Instance->ShowInterstitial([this] { AdShown(); });
    } else {
      // Without a controller the request can never end by itself; end it here.
      Log::Error("No interstitial controller; ad request ended at once");
      AdShown();
    }
  } else {
    Log::Info("Ad called too early. Skipped");
    Events::Emit("ad", {{"format", "interstitial"}, {"outcome", "skipped"}});
    if (callback) callback();
  }
}

void HalvornSDK::AdShown() {
  RestoreVolume();
  if (adCallback) {
    // The member is cleared before the call, so the callback may request another ad and a repeated
    // AdShown finds nothing to run. A moved-from std::function is not guaranteed to be empty,
    // hence the explicit nullptr.
    auto cb = std::move(adCallback);
    adCallback = nullptr;
    cb();
  }
}

// Has no minimum gap, unlike ShowAd. The callback runs at the close and receives whether the
// reward was earned.
void HalvornSDK::ShowRewarded(RewardedCallback callback) {
  rewardedCallback = std::move(callback);
  // Cleared before the ad starts, so a reward from an earlier request cannot count for this one.
  isRewarded = false;
  AudioListener::volume = 0;
  AudioListener::pause = true;
  if (HostPage* host = Host()) {
    host->ShowRewarded();
  } else if (AdsRewardedController::Instance) {
    AdsRewardedController::Instance->ShowRewardedAd([this] { Rewarded(); },
                                                    [this] { RewardedClosed(); });
  } else {
    Log::Error("No rewarded controller; ad request ended at once");
    RewardedClosed();
  }
}

// Only notes the reward; the caller learns of it in RewardedClosed, once the sound is back.
void HalvornSDK::Rewarded() { isRewarded = true; }

void HalvornSDK::RewardedClosed() {
  RestoreVolume();
  if (rewardedCallback) {
    auto cb = std::move(rewardedCallback);
    rewardedCallback = nullptr;
    cb(isRewarded);
  }
}

void HalvornSDK::SaveData(const std::string& str) {
  // Start-up sets IsInit and SignedIn sets IsAuth; until both are true nothing is sent.
  if (IsInit && IsAuth) {
    Log::Info("Saving to cloud: " + Log::Outside(str, 1000) + "...");
    if (HostPage* host = Host()) host->SaveCloud(str);
  } else {
    Log::Info("Cloud save failed");
  }
}

// Returns false without a page. The loaded text comes back through the DataLoaded host call, not
// through this result.
bool HalvornSDK::LoadData() {
  HostPage* host = Host();
  return host && host->LoadCloud();
}

void HalvornSDK::SaveToLeaderboard(int score) {
  if (Application::isEditor() || !IsInit || !IsAuth) {
    Log::Info("Leaderboard save failed");
  } else {
    Log::Info("Saved to lb: " + std::to_string(score));
    if (HostPage* host = Host()) host->SubmitScore(score);
  }
}

void HalvornSDK::GameInitialized() {
  HostPage* host = Host();
  // The flag is set only when a page is there, so a call without one does not use up the single
  // notice.
  if (!host || gReadyTold) return;
  gReadyTold = true;
  host->GameReady();
}

void HalvornSDK::SignedIn(bool auth) {
  IsAuth = auth;
  Log::Info(auth ? "Player signed in" : "Player not signed in");
}

void HalvornSDK::DataLoaded(const std::string& data) {
  Log::Info("Loaded from cloud: " + Log::Outside(data));
  GameData::CloudDataLoaded(data);
}

void HalvornSDK::DataSaved() { Log::Info("Data saved to cloud successfully"); }

void HalvornSDK::DevLinkLoaded(const std::string& link) {
  // The link is opened later in the player's browser; keep only web links.
  if (!Application::IsSafeUrl(link)) {
    Log::Warning("Developer link refused (not http or https): " + Log::Outside(link));
    return;
  }
  DevLink = link;
  Log::Info("Developer Link: " + Log::Outside(link));
  // DevLink is stored first, so the menu can read it when told; without a menu it simply stays
  // stored.
  if (MainMenuManager::Instance) MainMenuManager::Instance->DevLinkLoaded();
}

void HalvornSDK::PromoActive() {
  IsPromoActive = true;
  Log::Info("Promo is active");
}

// Runs one host call by its exact, case-sensitive name, whether it comes from the page or the
// launch options. Returns false, with a warning, for a missing instance, an unknown name or a
// refused argument; arguments are checked before the method runs, so a refused call changes
// nothing.
bool HalvornSDK::CallHostEntryPoint(const std::string& name, const std::string& arg) {
  HalvornSDK* sdk = Instance;
  if (!sdk) {
    Log::Warning("Host call " + Log::Outside(name, 64) + " ignored: no platform facade");
    return false;
  }
  if (name == "DataLoaded") {
    sdk->DataLoaded(arg);
  } else if (name == "DataSaved") {
    sdk->DataSaved();
  } else if (name == "DevLinkLoaded") {
    // DevLinkLoaded makes the same check but returns nothing, so it is made here to report the
    // refusal.
    if (!Application::IsSafeUrl(arg)) {
      Log::Warning("Developer link refused (not http or https): " + Log::Outside(arg));
      return false;
    }
    sdk->DevLinkLoaded(arg);
  } else if (name == "PromoActive") {
    sdk->PromoActive();
  } else if (name == "ForceLang") {
    int id = 0;
    if (!ParseInt(arg, id)) {
      Log::Warning("Host call ForceLang ignored: not an integer: \"" + Log::Outside(arg) + "\"");
      return false;
    }
    sdk->ForceLang(id);
  } else if (name == "AdShown") {
    sdk->AdShown();
  } else if (name == "Rewarded") {
    sdk->Rewarded();
  } else if (name == "RewardedClosed") {
    sdk->RewardedClosed();
  } else if (name == "SignedIn") {
    int id = 0;
    if (!ParseInt(arg, id)) {
      Log::Warning("Host call SignedIn ignored: not an integer: \"" + arg + "\"");
      return false;
    }
    // Any nonzero integer means signed in: "1" and "-1" do, "0" does not.
    sdk->SignedIn(id != 0);
  } else {
    Log::Warning("Unknown host call ignored: " + Log::Outside(name, 64));
    return false;
  }
  return true;
}

bool HalvornSDK::CallHostEntryPointFromOption(const std::string& option) {
  // Splits at the first equals sign only, so "DataLoaded=a=b" passes "a=b" as the argument.
  // Without one the argument is empty, which suits AdShown but makes ForceLang fail its integer
  // check.
  auto eq = option.find('=');
  if (eq == std::string::npos) return CallHostEntryPoint(option, "");
  return CallHostEntryPoint(option.substr(0, eq), option.substr(eq + 1));
}

}  // namespace ns
