/*
 * Carries calls between the game and the page's script. Requests go out at once through one
 * JavaScript call that tells whether the page has the method. Answers come in through the exported
 * C functions, which do no more than append a name and an argument to the queue of the one shared
 * WebHost; Drain later passes them to HostPage::Deliver in order of arrival. The ad flag raised by
 * a request stays up until Drain meets the closing answer.
 */
#include "backend/web/WebHost.h"

#include <emscripten.h>

namespace ns {

namespace {

// clang-format off
// Calls one method of the page's host object; returns whether the page has it.
EM_JS(int, JsHostCall, (const char* method, const char* arg, int hasArg), {
  var host = typeof window !== "undefined" ? window.nosignalHost : undefined;
  var name = UTF8ToString(method);
  if (!host || typeof host[name] !== "function") return 0;
  try {
    if (hasArg)
      host[name](UTF8ToString(arg));
    else
      host[name]();
  } catch (e) {
    // The exception stops here instead of unwinding into the C++ caller. The result is still 1,
    // since the page does have the method.
    console.error("nosignal host: " + name + " failed: " + e);
  }
  return 1;
});
// clang-format on

bool Call(const char* method) { return JsHostCall(method, "", 0) != 0; }
bool Call(const char* method, const std::string& arg) {
  return JsHostCall(method, arg.c_str(), 1) != 0;
}

}  // namespace

WebHost& WebHost::Get() {
  static WebHost host;
  return host;
}

void WebHost::GameReady() { Call("gameReady"); }

void WebHost::ShowInterstitial() {
  adShowing_ = true;
  // With no host method the closing answer is queued, not delivered here, so adShowing() stays
  // true until the next Drain.
  if (!Call("showInterstitial")) Queue("AdShown", "");
}

void WebHost::ShowRewarded() {
  adShowing_ = true;
  // Without a host just the closing answer is queued and no "Rewarded", so a missing ad never
  // reports a reward.
  if (!Call("showRewarded")) Queue("RewardedClosed", "");
}

void WebHost::SaveCloud(const std::string& data) { Call("saveCloud", data); }

bool WebHost::LoadCloud() { return Call("loadCloud"); }

void WebHost::SubmitScore(int score) { Call("submitScore", std::to_string(score)); }

void WebHost::SignIn() {
  if (!Call("signIn")) Queue("SignedIn", "0");
}

void WebHost::GameplayChanged(bool active) { Call(active ? "gameplayStart" : "gameplayStop"); }

void WebHost::GameEnded(int exitCode) { Call("gameEnded", std::to_string(exitCode)); }

void WebHost::PointerLockWanted(bool wanted) { Call("pointerLockWanted", wanted ? "1" : "0"); }

void WebHost::Queue(std::string name, std::string arg) {
  queue_.emplace_back(std::move(name), std::move(arg));
}

void WebHost::Drain() {
  // An answer may lead to another request (and so to a new queued answer): take the batch.
  auto batch = std::move(queue_);
  // A moved-from vector has no guaranteed contents; clearing it makes sure that what Deliver adds
  // starts from an empty queue.
  queue_.clear();
  for (auto& [name, arg] : batch) {
    // Lowered before Deliver: if the handler asks for another ad, the flag it raises must survive.
    if (name == "AdShown" || name == "RewardedClosed") adShowing_ = false;
    HostPage::Deliver(name, arg);
  }
}

}  // namespace ns

// The entry points the page calls by name (Module._DataLoaded and so on, or Module.ccall).
extern "C" {
// The text is copied into the queue, so the page's buffer has to last no longer than this call;
// null becomes an empty string.
EMSCRIPTEN_KEEPALIVE void DataLoaded(const char* data) {
  ns::WebHost::Get().Queue("DataLoaded", data ? data : "");
}
EMSCRIPTEN_KEEPALIVE void DataSaved() { ns::WebHost::Get().Queue("DataSaved", ""); }
EMSCRIPTEN_KEEPALIVE void DevLinkLoaded(const char* link) {
  ns::WebHost::Get().Queue("DevLinkLoaded", link ? link : "");
}
EMSCRIPTEN_KEEPALIVE void PromoActive() { ns::WebHost::Get().Queue("PromoActive", ""); }
EMSCRIPTEN_KEEPALIVE void ForceLang(int langId) {
  ns::WebHost::Get().Queue("ForceLang", std::to_string(langId));
}
EMSCRIPTEN_KEEPALIVE void AdShown() { ns::WebHost::Get().Queue("AdShown", ""); }
EMSCRIPTEN_KEEPALIVE void Rewarded() { ns::WebHost::Get().Queue("Rewarded", ""); }
EMSCRIPTEN_KEEPALIVE void RewardedClosed() { ns::WebHost::Get().Queue("RewardedClosed", ""); }
EMSCRIPTEN_KEEPALIVE void SignedIn(int isAuth) {
  ns::WebHost::Get().Queue("SignedIn", isAuth ? "1" : "0");
}
}
