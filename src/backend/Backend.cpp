#include "backend/Backend.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"

namespace ns {

bool RunLimitReached() {
  if (Engine::quitRequested()) return true;
  const auto& o = LaunchOptions::Get();
  if (o.frames && Time::frameCount >= *o.frames) return true;
  if (o.maxSeconds && double(Time::time) >= *o.maxSeconds) return true;
  return false;
}

#ifndef NOSIGNAL_HAS_DESKTOP
std::unique_ptr<Backend> CreateDesktopBackend() { return nullptr; }
std::unique_ptr<AudioRecorder> CreateAudioRecorder(const std::string&) { return nullptr; }
#endif

}  // namespace ns
