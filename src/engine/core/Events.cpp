/*
 * Builds a JSON event stamped with game time and frame, then sends it to stdout as one line and to
 * the listeners; with neither, Emit returns before building anything.
 */
#include "engine/core/Events.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/Time.h"

namespace ns {

namespace {
bool gStdout = false;
std::map<int, Events::Listener> gListeners;
int gNext = 1;
}  // namespace

void Events::SetStdout(bool on) { gStdout = on; }
bool Events::stdoutEnabled() { return gStdout; }

void Events::Emit(const std::string& type, const Json& fields) {
  if (!gStdout && gListeners.empty()) return;
  Json e = Json::object();
  e["t"] = std::round(Time::timeAsDouble * 1000.0) / 1000.0;
  e["frame"] = Time::frameCount;
  e["type"] = type;
  // A field named t, frame or type replaces the stamp above.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
  if (gStdout) {
    std::string s = e.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  // Copied so that a listener may add or remove listeners during the call; such changes apply from
  // the next event.
  auto copy = gListeners;
  for (auto& [h, l] : copy) l(e);
}

int Events::AddListener(Listener l) {
  gListeners[gNext] = std::move(l);
  return gNext++;
}
void Events::RemoveListener(int h) { gListeners.erase(h); }
void Events::ClearListeners() { gListeners.clear(); }

}  // namespace ns
