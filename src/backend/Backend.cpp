/*
 * Holds the stop test shared by the run loops, and null factories for builds without the desktop
 * backend, which let callers link and check for null.
 */
#include "backend/Backend.h"

#include <string>

#include "backend/QuitSignals.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"

namespace ns {

bool RunLimitReached() {
  if (Engine::quitRequested()) return true;
  // Take consumes the signal, so it is passed on at once as a quit request with exit code 0.
  if (int s = QuitSignals::Take()) {
    Log::Info(std::string("Quitting on ") + QuitSignals::Name(s));
    Engine::RequestQuit(0);
    return true;
  }
  const auto& o = LaunchOptions::Get();
  if (o.frames && Time::frameCount >= *o.frames) return true;
  if (o.maxSeconds && Time::timeAsDouble >= *o.maxSeconds) return true;
  return false;
}

#ifndef NOSIGNAL_HAS_DESKTOP
std::unique_ptr<Backend> CreateDesktopBackend(bool) { return nullptr; }
std::unique_ptr<AudioRecorder> CreateAudioRecorder(const std::string&) { return nullptr; }
#endif

}  // namespace ns
