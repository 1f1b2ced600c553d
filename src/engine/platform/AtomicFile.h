#pragma once
#include <string>

namespace ns {

// Files that must survive a crash, a full disk or a power cut: a new text goes to a temporary
// file that is flushed and renamed over the old one, and the folder is flushed after the rename.
struct AtomicFile {
  // For tests: where a write fails half-way (a crash during the write, a failed rename).
  enum class FailAt { None, Write, Rename };

  // Replaces the file at path with text (making its folder when missing). False with a log line
  // when it could not; the old file is then untouched.
  static bool Replace(const std::string& path, const std::string& text, FailAt fail = FailAt::None);
  // Keeps text in a new file "<path>.<suffix>-<time>" beside path and removes all but the newest
  // `keep` of that suffix. False when no copy could be written.
  static bool KeepCopy(const std::string& path, const std::string& suffix, const std::string& text,
                       int keep);
  // Reads the whole file. False with errno's reason in error; a missing file gives error empty.
  static bool Read(const std::string& path, std::string& out, std::string& error);
  // 20250131-235959-999: sorts as it happened.
  static std::string TimeStamp();
};

}  // namespace ns
