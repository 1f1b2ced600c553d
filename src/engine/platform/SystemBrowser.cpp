#include "engine/platform/SystemBrowser.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace ns {

namespace {
std::vector<pid_t> gOpeners;  // started link openers not reaped yet
}  // namespace

bool OpenInSystemBrowser(const std::string& url) {
  // Openers that have finished since the last link are reaped here, without blocking the game.
  std::erase_if(gOpeners, [](pid_t p) {
    int status;
    return waitpid(p, &status, WNOHANG) != 0;
  });
  // xdg-open gets the link as one argument; no shell ever sees it.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  // The game blocks its quit signals (the main thread takes them); the opener must not inherit
  // that, or it could not be stopped.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, &attr, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    Log::Warning("Cannot start xdg-open to open a link");
    return false;
  }
  gOpeners.push_back(pid);
  return true;
}

}  // namespace ns
