#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/Language.h"

namespace ns {

class TextTranslator;
class MaterialTranslator;

// The one place where the game asks the hosting platform about language, device kind and the
// player's account, and asks for ads, cloud saves and leaderboard scores. The first live
// instance stays for the whole run; later copies destroy themselves.
class HalvornSDK : public Component, public SingleInstance<HalvornSDK> {
 public:
  using RewardedCallback = std::function<void(bool isRewarded)>;

  // Shared flags. Only the facade writes them.
  static inline bool IsInit = false;
  // The language flag, owned by Language; the facade is the one that sets it.
  static inline bool& IsRus = Language::IsRus;
  static inline bool IsAuth = false;
  static inline bool IsMobile = false;
  static inline std::string Domain;
  static inline std::string DevLink;
  static inline bool IsPromoActive = false;
  static inline const std::vector<std::string> RusLangDomens{"ru", "be", "kk", "uk", "uz"};

  // System languages (ISO 639-1) that select Russian texts.
  std::vector<std::string> rusSysLangs{"ru", "uk", "be"};
  std::vector<TextTranslator*> translateQueue;
  std::vector<MaterialTranslator*> translateQueueMat;
  std::function<void()> adCallback;
  RewardedCallback rewardedCallback;
  float prevAdShowTime = 0;  // seconds of game clock
  bool isRewarded = false;
  bool enableMobileAds = true;
  bool _mobileDebug = false;  // development platform: pretend to be a phone
  bool _engDebug = false;     // development platform: keep English texts

  // Called by the game.
  void AddToTranslateQueue(TextTranslator* sender);
  void RemoveFromTranslateQueue(TextTranslator* sender);
  void AddToTranslateMatQueue(MaterialTranslator* sender);
  void RemoveFromTranslateMatQueue(MaterialTranslator* sender);
  // At most one interstitial per 61 s of game clock; callback always runs exactly once.
  void ShowAd(std::function<void()> callback);
  void ShowRewarded(RewardedCallback callback);
  // 0 Russian, any other value English.
  void ForceLang(int langId);
  void SaveData(const std::string& str);
  // True when a cloud load was started.
  bool LoadData();
  void SaveToLeaderboard(int score);
  void GameInitialized();

  // Called back by the ad controllers and the host.
  void AdShown();
  void Rewarded();
  void RewardedClosed();
  void DataLoaded(const std::string& data);
  void DataSaved();
  void DevLinkLoaded(const std::string& link);
  void PromoActive();
  // The page's answer to a sign-in request (browser platform).
  void SignedIn(bool auth);

  // Runs one host entry point by name with at most one text argument, as a browser host calls
  // it. Unknown names and bad arguments are logged and change nothing. Returns whether the
  // call was carried out.
  static bool CallHostEntryPoint(const std::string& name, const std::string& arg = "");
  // Splits a "NAME[=ARG]" command-line value and calls it.
  static bool CallHostEntryPointFromOption(const std::string& option);

  // Whether a system language code selects Russian texts.
  bool IsRussianSystemLanguage(const std::string& code) const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Back to launch state (tests).
  static void ResetStatics();

 private:
  Routine SDKInitialization();
  void ApplyLanguage();
  void DeliverLaunchHostCalls();
  bool isDuplicate_ = false;
};

}  // namespace ns
