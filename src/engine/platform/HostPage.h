#pragma once
#include <string>

namespace ns {

// The page that hosts a browser build: its portal shows the ads, keeps the cloud copy of the
// record, takes leaderboard scores and signs the player in. Every call is a request; the page
// answers later through the facade's entry points (AdShown, Rewarded, RewardedClosed,
// DataLoaded, DataSaved, SignedIn), delivered on the main thread between frames.
class HostPage {
 public:
  virtual ~HostPage() = default;
  virtual void GameReady() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowRewarded() = 0;
  virtual void SaveCloud(const std::string& data) = 0;
  // False when the page keeps no cloud copy (nothing will be answered).
  virtual bool LoadCloud() = 0;
  virtual void SubmitScore(int score) = 0;
  virtual void SignIn() = 0;

  // The page of this run, or null (native builds, tests without one). Not owned.
  static HostPage* Current();
  static void SetCurrent(HostPage* page);

  // What the page calls by name, with at most one argument; the facade receives it.
  using Receiver = bool (*)(const std::string& name, const std::string& arg);
  static void SetReceiver(Receiver r);
  // False (with a log line) when nothing receives entry points yet or the call was refused.
  static bool Deliver(const std::string& name, const std::string& arg);
};

}  // namespace ns
