/*
 * Turns termination signals into something the frame loop can poll. Block holds them back, so they
 * stay pending instead of ending the process, and Take then collects them one at a time; without
 * Block first, their default action would apply.
 */
#include "backend/QuitSignals.h"

#include <signal.h>

#include <ctime>
#include <initializer_list>

namespace ns {

namespace {
sigset_t QuitSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}
}  // namespace

void QuitSignals::Block() {
  sigset_t set = QuitSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int QuitSignals::Take() {
  sigset_t set = QuitSet();
  sigset_t pending;
  // Almost always nothing is pending; that check alone is the cheap path of every frame.
  if (sigpending(&pending) != 0) return 0;
  bool any = false;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) any = any || sigismember(&pending, s) == 1;
  if (!any) return 0;
  const timespec now{0, 0};
  // The zero timeout makes this a poll. It removes one signal; a second one stays pending for the
  // next call.
  const int s = sigtimedwait(&set, nullptr, &now);
  return s > 0 ? s : 0;
}

const char* QuitSignals::Name(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace ns
