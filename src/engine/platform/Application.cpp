/*
 * Keeps the run's platform, language, version, frame rate and folder override in file-level
 * variables, and works out answers from them and from the environment on each call. Links pass a
 * scheme and character check before they reach a replaceable opener function. Focus and quit
 * listeners sit in maps under integer handles, and a notification walks a copy of its map. Nothing
 * here locks, so callers on several threads would have to take turns.
 */
#include "engine/platform/Application.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemBrowser.h"

namespace ns {

namespace {
RuntimePlatform gPlatform = RuntimePlatform::Desktop;
bool gMobileDevice = false;
std::string gLang;  // empty: from the locale
std::string gVersion = NOSIGNAL_VERSION;
int gTargetFps = -1;
std::string gDataDirOverride;
// Handles count up from 1, so the map's key order is the order of registration and listeners run
// in that order.
std::map<int, std::function<void(bool)>> gFocus;
int gNextFocus = 1;
std::map<int, std::function<void()>> gQuit;
int gNextQuit = 1;

Application::UrlOpener gOpener = OpenInSystemBrowser;

// Gives an empty string for an unset, empty or relative value, which the folder getters take as
// the cue for their default under Home().
std::string EnvDir(const char* var) {
  const char* v = std::getenv(var);
  // XDG: relative paths are invalid and must be ignored.
  if (v && v[0] == '/') return v;
  return {};
}
std::string Home() {
  const char* h = std::getenv("HOME");
  return h && *h ? h : "/tmp";
}
}  // namespace

RuntimePlatform Application::platform() { return gPlatform; }
void Application::SetPlatform(RuntimePlatform p) { gPlatform = p; }
bool Application::isMobilePlatform() {
  return gPlatform == RuntimePlatform::Phone ||
         (gPlatform == RuntimePlatform::Browser && gMobileDevice);
}
void Application::SetMobileDevice(bool mobile) { gMobileDevice = mobile; }
bool Application::isEditor() { return gPlatform == RuntimePlatform::Development; }

std::string Application::systemLanguage() {
  if (!gLang.empty()) return gLang;
  // The first variable that yields a code wins: de_DE.UTF-8 stops at the underscore and gives
  // "de". A value that starts with a separator yields nothing, and the next variable is tried.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    if (s == "C" || s == "POSIX") return "en";
    std::string code;
    for (char c : s) {
      if (c == '_' || c == '.' || c == '@' || c == '-') break;
      code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!code.empty()) return code;
  }
  return "en";
}
void Application::SetSystemLanguage(const std::string& code) { gLang = code; }
std::string Application::version() { return gVersion; }
void Application::SetVersion(const std::string& v) { gVersion = v; }
int Application::targetFrameRate() { return gTargetFps; }
void Application::SetTargetFrameRate(int fps) { gTargetFps = fps; }

bool Application::IsSafeUrl(const std::string& url) {
  auto starts = [&](const char* p) {
    size_t n = std::char_traits<char>::length(p);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  // The cast keeps bytes from 0x80 up out of the control range where char is signed, so UTF-8 text
  // passes.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ') return false;
  return true;
}

bool Application::OpenURL(const std::string& url) {
  if (!IsSafeUrl(url)) {
    Log::Warning("Refused to open a link that is not http or https");
    return false;
  }
  return gOpener ? gOpener(url) : false;
}
void Application::SetUrlOpener(UrlOpener f) { gOpener = f ? f : OpenInSystemBrowser; }

void Application::Quit() { Engine::RequestQuit(0); }

std::string Application::dataDir() {
  // The override is returned as it stands, without "/nosignal", so data, logs and settings then
  // share one folder. With XDG_DATA_HOME=/x instead, the result is /x/nosignal.
  if (!gDataDirOverride.empty()) return gDataDirOverride;
  std::string x = EnvDir("XDG_DATA_HOME");
  return (x.empty() ? Home() + "/.local/share" : x) + "/nosignal";
}
std::string Application::logDir() {
  if (!gDataDirOverride.empty()) return gDataDirOverride;
  std::string x = EnvDir("XDG_STATE_HOME");
  return (x.empty() ? Home() + "/.local/state" : x) + "/nosignal";
}
std::string Application::configDir() {
  if (!gDataDirOverride.empty()) return gDataDirOverride;
  std::string x = EnvDir("XDG_CONFIG_HOME");
  return (x.empty() ? Home() + "/.config" : x) + "/nosignal";
}
void Application::SetDataDirOverride(const std::string& d) { gDataDirOverride = d; }

int Application::AddFocusListener(std::function<void(bool)> f) {
  gFocus[gNextFocus] = std::move(f);
  return gNextFocus++;
}
void Application::RemoveFocusListener(int h) { gFocus.erase(h); }
void Application::NotifyFocus(bool focused) {
  // A listener may add or remove listeners while it runs, since that changes gFocus and not the
  // copy. One removed during the round is still called in it.
  auto copy = gFocus;
  for (auto& [h, f] : copy) f(focused);
}

int Application::AddQuitListener(std::function<void()> f) {
  gQuit[gNextQuit] = std::move(f);
  return gNextQuit++;
}
void Application::RemoveQuitListener(int h) { gQuit.erase(h); }
void Application::NotifyQuit() {
  // Copied for the same reason as in NotifyFocus. The listeners stay registered, so running them
  // once depends on the caller notifying once.
  auto copy = gQuit;
  for (auto& [h, f] : copy) f();
}

std::string Application::PlatformName(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::Phone:
      return "phone";
    case RuntimePlatform::Browser:
      return "browser";
    case RuntimePlatform::Development:
      return "development";
    default:
      return "desktop";
  }
}
bool Application::ParsePlatform(const std::string& s, RuntimePlatform& out) {
  // Searches through PlatformName, so both directions share one set of names. The match is exact,
  // and out keeps its value when nothing matches.
  for (auto p : {RuntimePlatform::Desktop, RuntimePlatform::Phone, RuntimePlatform::Browser,
                 RuntimePlatform::Development})
    if (PlatformName(p) == s) {
      out = p;
      return true;
    }
  return false;
}

// The folder override, the listeners and the handle counters keep their values.
void Application::Reset() {
  gPlatform = RuntimePlatform::Desktop;
  gMobileDevice = false;
  gLang.clear();
  gVersion = NOSIGNAL_VERSION;
  gTargetFps = -1;
  gOpener = OpenInSystemBrowser;
}

}  // namespace ns
