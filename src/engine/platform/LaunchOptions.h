#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ns {

// What the command line asked for; filled by the app before the first frame, read by the game.
struct LaunchOptions {
  bool headless = false;
  std::optional<int> mode;       // --mode N: straight into the level once the record is loaded
  std::optional<uint64_t> seed;  // --seed N
  bool autoplay = false;         // --autoplay: the player bot plays
  std::optional<double> maxSeconds;
  std::optional<long long> frames;
  struct Shot {
    std::string file;
    double at = 0;
    bool unscaled = false;  // --after S: on the unscaled clock, which runs while paused
  };
  std::vector<Shot> screenshots;  // --screenshot FILE --at S (or --after S)
  std::string dataDir;
  std::string platform;  // as given, empty if not
  std::string lang;      // "ru" / "en", empty if not
  bool events = false;
  std::vector<std::string> hostCalls;  // --host-call NAME[=ARG], in order
  std::optional<double> benchRender;   // --bench-render S
  int width = 0, height = 0;           // --size WxH, 0 = default
  std::string audioOut;     // --audio-out FILE.wav: the mix into a file, not the speakers
  std::string inputScript;  // --input-script FILE
  std::string recordFile;   // --record FILE

  static LaunchOptions& Get();
};

}  // namespace ns
