#include "engine/platform/SystemBrowser.h"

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
  pid_t pid;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ);
  if (rc != 0) {
    Log::Warning("Cannot start xdg-open to open a link");
    return false;
  }
  gOpeners.push_back(pid);
  return true;
}

}  // namespace ns
