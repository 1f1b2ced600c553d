#pragma once
#include <string>

namespace ns {

// Holds "<folder>/nosignal.lock" locked while the game runs, so that a second copy of the game
// on the same data folder cannot overwrite the first one's progress. The lock goes with the
// process however it ends (flock), so a crash never leaves the folder locked.
class DataDirLock {
 public:
  enum class Result {
    Locked,      // this copy owns the folder
    Busy,        // another running copy owns it
    Unavailable  // no lock file could be made (the reason is in error())
  };
  DataDirLock() = default;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();

  Result Acquire(const std::string& folder);
  void Release();
  const std::string& error() const { return error_; }

  static constexpr const char* kFileName = "nosignal.lock";

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace ns
