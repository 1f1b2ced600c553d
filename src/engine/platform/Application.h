#pragma once
#include <functional>
#include <string>

namespace ns {

enum class RuntimePlatform { Desktop, Phone, Browser, Development };

class Application {
 public:
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform p);
  // A phone, or a browser that runs on a phone or tablet (touch screen).
  static bool isMobilePlatform();
  // Set by the browser backend from what the browser reports about the device.
  static void SetMobileDevice(bool mobile);
  static bool isEditor();  // development platform
  // ISO 639-1 code from the locale (LC_ALL, LC_MESSAGES, LANG), or --lang; "en" by default.
  static std::string systemLanguage();
  static void SetSystemLanguage(const std::string& code);
  static std::string version();
  static void SetVersion(const std::string& v);
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  // Opens http(s) links in the system browser without a shell; refuses anything else with a
  // log line. Returns whether it was opened (handed to the opener).
  static bool OpenURL(const std::string& url);
  static bool IsSafeUrl(const std::string& url);
  static void Quit();
  // Replaces the program that opens links (tests).
  using UrlOpener = bool (*)(const std::string&);
  static void SetUrlOpener(UrlOpener f);

  // Folders, after XDG rules (relative values ignored) or --data-dir.
  static std::string dataDir();
  static std::string logDir();
  // The player's settings: $XDG_CONFIG_HOME/nosignal, else ~/.config/nosignal; --data-dir too.
  static std::string configDir();
  static void SetDataDirOverride(const std::string& dir);

  // Window focus, reported by the desktop backend; the game listens (a lost focus pauses).
  static int AddFocusListener(std::function<void(bool focused)> f);
  static void RemoveFocusListener(int handle);
  static void NotifyFocus(bool focused);

  // Run once when the run ends in order (window closed, Quit, a quit signal, the run's limits),
  // before the world is torn down; never after a crash or a kill.
  static int AddQuitListener(std::function<void()> f);
  static void RemoveQuitListener(int handle);
  static void NotifyQuit();

  static std::string PlatformName(RuntimePlatform p);
  static bool ParsePlatform(const std::string& s, RuntimePlatform& out);
  static void Reset();
};

}  // namespace ns
