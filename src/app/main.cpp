// nosignal: command line, backend choice, the run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backend/Backend.h"
#include "backend/QuitSignals.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataDirLock.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/ScratchKeyValueStore.h"
#include "engine/platform/SettingsStore.h"

using namespace ns;

namespace {

// Printed to stdout for --help, and to stderr by Usage after a mistake. ParseArgs holds the real
// option list, so an option added there needs its line here too.
const char* kUsage =
    "usage: nosignal [options]\n"
    "  --headless              no window, no sound device, virtual clock\n"
    "  --mode N                skip the menu and play game mode N (0-4)\n"
    "  --seed N                seed of the random generator\n"
    "  --autoplay              the built-in player bot plays\n"
    "  --max-seconds S         exit after S seconds of game time\n"
    "  --frames N              exit after N frames\n"
    "  --screenshot FILE --at S  write a PNG at S seconds of game time (repeatable)\n"
    "  --screenshot FILE --after S  the same at S seconds of the unscaled clock (the input\n"
    "                          script's clock, which runs while the game is paused)\n"
    "  --data-dir DIR          where the saved data and the log live\n"
    "  --platform P            act as desktop, phone, browser or development\n"
    "  --lang CODE             the system language to report (ru, en, uk, ...)\n"
    "  --events                one JSON object per line on stdout for each game event\n"
    "  --host-call NAME[=ARG]  call a host entry point after start-up (repeatable)\n"
    "  --bench-render S        render S seconds and report frames per second\n"
    "  --size WxH              window size, or the headless screen's (1920x1080)\n"
    "  --input-script FILE     replay timed input actions from FILE (keys, mouse, touches,\n"
    "                          click-text) on the run's unscaled clock\n"
    "  --record FILE           write this session's input to FILE in the same format\n"
    "  --audio-out FILE.wav    write the game's sound to FILE.wav in step with the game clock\n"
    "                          (headless too; the speakers stay silent)\n"
    "  --help                  this text\n";

// Returns the exit code 2, so that ParseArgs can report a mistake and leave in one statement. An
// empty problem prints the help text alone.
int Usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "nosignal: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// Accepts a decimal number only if it takes up the whole string: "12x" stops at x and fails, and a
// value out of range fails through errno, which strtoll sets but never clears, hence the reset
// before the call. On failure out is left as it was.
bool ParseLong(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}
bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  // Written as !(v >= 0) rather than v < 0 so that NaN, for which every ordered comparison is
  // false, is refused along with negative numbers.
  if (errno || *end || !(v >= 0)) return false;
  out = v;
  return true;
}

// Returns -1 when parsing succeeded, else the exit code.
int ParseArgs(int argc, char** argv, LaunchOptions& o) {
  // True from a --screenshot until the --at or --after that gives its time. This pairs each file
  // with exactly one time and refuses a time that has no file before it.
  bool awaitingAt = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. At the end of the line it returns false and leaves i alone.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--events") {
      o.events = true;
    } else if (a == "--mode") {
      long long n;
      // The order of the tests matters: value fills v, ParseLong then fills n, and only after both
      // succeed is n read. The other numeric options follow the same pattern.
      if (!value(v) || !ParseLong(v, n) || n < 0 || n > 4)
        return Usage("--mode takes a game mode from 0 to 4");
      o.mode = int(n);
    } else if (a == "--seed") {
      long long n;
      if (!value(v) || !ParseLong(v, n) || n < 0) return Usage("--seed takes a whole number");
      o.seed = uint64_t(n);
    } else if (a == "--max-seconds") {
      double d;
      if (!value(v) || !ParseDouble(v, d)) return Usage("--max-seconds takes seconds");
      o.maxSeconds = d;
    } else if (a == "--frames") {
      long long n;
      if (!value(v) || !ParseLong(v, n) || n < 0) return Usage("--frames takes a count");
      o.frames = n;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return Usage("--screenshot takes a file name");
      if (awaitingAt) return Usage("each --screenshot needs its --at");
      // The time 0 is a placeholder, overwritten by the --at or --after that must follow.
      o.screenshots.push_back({v, 0});
      awaitingAt = true;
    } else if (a == "--at" || a == "--after") {
      double d;
      if (!awaitingAt) return Usage(a + " belongs after --screenshot FILE");
      if (!value(v) || !ParseDouble(v, d)) return Usage(a + " takes seconds");
      o.screenshots.back().at = d;
      o.screenshots.back().unscaled = a == "--after";
      awaitingAt = false;
    } else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return Usage("--data-dir takes a folder");
      o.dataDir = v;
    } else if (a == "--platform") {
      RuntimePlatform p;
      // Here p only serves to check the name. The options keep the text, and main parses it again
      // when it sets the platform.
      if (!value(v) || !Application::ParsePlatform(v, p))
        return Usage("--platform takes desktop, phone, browser or development");
      o.platform = v;
    } else if (a == "--lang") {
      auto isCode = [](const std::string& c) {
        // Two or three lowercase ASCII letters: "ru" passes, while "RU" and "en-US" do not.
        if (c.size() < 2 || c.size() > 3) return false;
        for (char ch : c)
          if (ch < 'a' || ch > 'z') return false;
        return true;
      };
      if (!value(v) || !isCode(v)) return Usage("--lang takes a language code such as ru or en");
      o.lang = v;
    } else if (a == "--host-call") {
      if (!value(v) || v.empty() || v[0] == '=') return Usage("--host-call takes NAME[=ARG]");
      o.hostCalls.push_back(v);
    } else if (a == "--bench-render") {
      double d;
      // Zero is refused here, unlike for --max-seconds, since a frame rate cannot be measured over
      // no time.
      if (!value(v) || !ParseDouble(v, d) || d <= 0) return Usage("--bench-render takes seconds");
      o.benchRender = d;
    } else if (a == "--size") {
      int w = 0, h = 0;
      // Both numbers must convert, so "1280" alone fails. Each side must lie between 64 and 16384,
      // limits included.
      if (!value(v) || std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 64 || h < 64 ||
          w > 16384 || h > 16384)
        return Usage("--size takes WIDTHxHEIGHT");
      o.width = w;
      o.height = h;
    } else if (a == "--audio-out") {
      if (!value(v) || v.empty()) return Usage("--audio-out takes a file name");
      o.audioOut = v;
    } else if (a == "--input-script") {
      if (!value(v) || v.empty()) return Usage("--input-script takes a file name");
      o.inputScript = v;
    } else if (a == "--record") {
      if (!value(v) || v.empty()) return Usage("--record takes a file name");
      o.recordFile = v;
    } else {
      return Usage("unknown option " + a);
    }
  }
  // Catches a --screenshot at the very end; one followed by another --screenshot is caught inside
  // the loop. The checks on combined options also wait until here, so the order of options on the
  // command line does not matter.
  if (awaitingAt) return Usage("each --screenshot needs its --at");
  if (o.headless && !o.screenshots.empty())
    return Usage(
        "--screenshot needs a window; leave out --headless (use xvfb-run without a display)");
  if (o.headless && o.benchRender) return Usage("--bench-render needs a window");
  if (!o.audioOut.empty() && o.benchRender)
    return Usage("--audio-out cannot follow --bench-render");
  // Tests whether --mode was given, not its value, so --mode 0 needs the level as well.
  if (o.mode && !content::HasLevel()) {
    std::fprintf(stderr, "nosignal: --mode needs the level, which this build does not have yet\n");
    return 2;
  }
  if (o.autoplay && !content::HasAutoplay()) {
    std::fprintf(stderr,
                 "nosignal: --autoplay needs the player bot, which this build does not have yet\n");
    return 2;
  }
  // No exit code used here is negative, so main can tell "carry on" from --help, which ends the
  // run with 0.
  return -1;
}

// How to replay a recording: the same options, the recording as the script, and the seed and
// screen size the run had, on saved data as it was when the run began.
std::string RecordingHeader(int argc, char** argv, uint64_t seed) {
  std::string replay = "nosignal";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--record" || a == "--input-script" || a == "--seed" || a == "--size" ||
        a == "--data-dir") {
      // Skips the option's value together with its name. These options are either replaced by the
      // ones appended below or, like --record and --data-dir, must not be repeated in a replay.
      // For example, "--mode 2 --seed 5 --record a.txt" keeps only "--mode 2" and then gains the
      // script, seed and size.
      ++i;
      continue;
    }
    replay += " " + a;
  }
  replay += " --input-script THIS_FILE --seed " + std::to_string(seed) + " --size " +
            std::to_string(Screen::width) + "x" + std::to_string(Screen::height);
  return "# nosignal input recording\n# replay: " + replay +
         "\n# with saved data as it was when the recording began (a fresh --data-dir for a fresh "
         "run)\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists, so that every thread inherits the blocked quit signals.
  QuitSignals::Block();
  // A reference to the shared options, not a copy: what ParseArgs writes here is what
  // RunLimitReached later reads through LaunchOptions::Get.
  LaunchOptions& o = LaunchOptions::Get();
  if (int rc = ParseArgs(argc, argv, o); rc >= 0) return rc;

  // The overrides come before the first use of dataDir below, so the lock, the log and the store
  // agree on the folder.
  if (!o.dataDir.empty()) Application::SetDataDirOverride(o.dataDir);
  if (!o.platform.empty()) {
    RuntimePlatform p;
    Application::ParsePlatform(o.platform, p);
    Application::SetPlatform(p);
  }
  if (!o.lang.empty()) Application::SetSystemLanguage(o.lang);

  std::error_code ec;
  // One copy of the game per data folder, or two copies overwrite each other's progress. Taken
  // before the log opens: the log may live in the same folder.
  std::filesystem::create_directories(Application::dataDir(), ec);
  // A local of main, so it outlives the stores, the world and the log, and is destroyed only when
  // main returns.
  DataDirLock dataLock;
  const DataDirLock::Result locked = dataLock.Acquire(Application::dataDir());
  if (locked == DataDirLock::Result::Busy) {
    std::fprintf(stderr,
                 "nosignal: the game is already running with the data folder %s; close that copy "
                 "first, or give this one its own --data-dir\n",
                 Application::dataDir().c_str());
    return 1;
  }
  std::filesystem::create_directories(Application::logDir(), ec);
  Log::OpenFile(Application::logDir() + "/nosignal.log");
  // Failing to lock is not fatal, unlike finding the folder busy. The warning waits until the log
  // file has been opened so that it can be written there.
  if (locked == DataDirLock::Result::Unavailable)
    Log::Warning("Data folder not locked (" + dataLock.error() +
                 "); another copy of the game could overwrite this one's progress");
  if (o.events) {
    Events::SetStdout(true);
    // From here on each log line is also emitted as a "log" event, which keeps stdout one JSON
    // object per line. Lines logged earlier are not repeated as events.
    Log::AddSink([](LogLevel, const std::string& text) { Events::Emit("log", {{"text", text}}); });
  }

  auto store = std::make_unique<FileKeyValueStore>(Application::dataDir() + "/store.json");
  auto settings = std::make_unique<FileSettingsStore>(Application::configDir() + "/settings.json");
  InstallStores(std::move(store), std::move(settings), o.benchRender.has_value());

  // An explicit seed is used even when it is 0; otherwise the clock gives a different one for each
  // run. The value is kept because the recording header needs it to make a replay repeatable.
  uint64_t seed =
      o.seed ? *o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  Random::InitState(seed);

  if (!o.inputScript.empty()) {
    std::string error;
    // Read before the backend starts, so a bad script ends the run with code 2 without opening a
    // window.
    if (!InputSession::LoadScript(o.inputScript, error)) {
      std::fprintf(stderr, "nosignal: --input-script %s\n", error.c_str());
      return 2;
    }
  }

  std::unique_ptr<Backend> backend;
  if (o.headless) {
    backend = CreateHeadlessBackend();
  } else {
    // True means that this process opens no other backend, which allows generated textures to drop
    // their CPU pixels after upload.
    backend = CreateDesktopBackend(true);
    if (!backend) {
      std::fprintf(stderr, "nosignal: this build has no window backend; run with --headless\n");
      return 1;
    }
  }
  if (!backend->Init()) {
    if (o.headless) {
      std::fprintf(stderr, "nosignal: cannot record the sound to %s\n", o.audioOut.c_str());
      return 1;
    }
    std::fprintf(stderr,
                 "nosignal: cannot open a window here (no display?); run with --headless or under "
                 "xvfb-run\n");
    return 1;
  }

  if (!o.recordFile.empty()) {
    std::string error;
    // Comes after Init because the header writes down the current screen size, and before the
    // first scene loads so that the recording covers the whole session.
    if (!InputSession::StartRecording(o.recordFile, RecordingHeader(argc, argv, seed), error)) {
      std::fprintf(stderr, "nosignal: --record: %s\n", error.c_str());
      return 2;
    }
  }

  content::LoadPlayerSettings();
  content::RegisterScenes();
  SceneManager::LoadScene(0);
  // Carries out the load requested on the line above at once rather than in a later frame, so
  // Launch runs with scene 0 in place. The scenes must be registered before either call.
  SceneManager::ProcessPendingLoad();
  content::Launch();

  int rc = backend->Run();
  // Quit handlers run while the scene objects and the backend still exist, before the teardown
  // below.
  Application::NotifyQuit();
  InputSession::End();
  // Tear the world down while the modules and the backend still exist; static destruction at
  // exit has no order between them.
  Engine::Reset();
  backend.reset();
  // Closed last, so that anything logged while the world and the backend are torn down still
  // reaches the file.
  Log::CloseFile();
  return rc;
}
