#pragma once

namespace ns {

// SIGTERM, SIGINT and SIGHUP end the run in order, with a save. They are blocked in every
// thread and taken by the main thread between frames, so the save never runs inside a signal
// handler or on an audio thread.
class QuitSignals {
 public:
  // First thing in main, before any thread starts: threads inherit the blocked set.
  static void Block();
  // The number of a quit signal that arrived, or 0. Does not wait.
  static int Take();
  static const char* Name(int signal);
};

}  // namespace ns
