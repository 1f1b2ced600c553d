/*
 * Writes whole files so that a reader finds either the old or the new contents, keeps a limited
 * number of time-stamped copies, and reads files back. Both writers flush the file's data first
 * and its folder afterwards. Replace goes through a temporary file and a rename, while KeepCopy
 * creates a new name directly and then prunes older ones.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

namespace ns {

namespace {

namespace fs = std::filesystem;

// Loops because write may take only part of the data or be interrupted by a signal. The result
// compares with the full text, so a shortened upTo reports failure even when its bytes went out: 5
// of 10 gives false.
bool WriteAll(int fd, const std::string& text, size_t upTo) {
  size_t done = 0;
  while (done < upTo) {
    ssize_t n = ::write(fd, text.data() + done, upTo - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return done == text.size();
}

// After a rename the new name lives in the folder; without this a power cut can undo it.
void SyncFolder(const fs::path& file) {
  const std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0 && errno != EINVAL)
    Log::Warning("Cannot flush the folder " + dir + ": " + std::strerror(errno));
  ::close(fd);
}

}  // namespace

std::string AtomicFile::TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm tm{};
  // UTC keeps the stamps in order when local clocks change for daylight saving.
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  char out[40];
  // The zero padding makes text order match time order: 7 ms becomes 007 and sorts before 010.
  std::snprintf(out, sizeof out, "%s-%03d", buf, int(ms.count()));
  return out;
}

bool AtomicFile::Replace(const std::string& path, const std::string& text, FailAt fail) {
  std::error_code ec;
  const fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  // The temporary file sits in the target's own folder, since rename cannot cross file systems.
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Error("Cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  const size_t toWrite = fail == FailAt::Write ? text.size() / 2 : text.size();
  // The data must be on disk before the rename, or a power cut could leave the new name on an
  // empty or partial file.
  const bool ok = WriteAll(fd, text, toWrite) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || fail == FailAt::Rename) {
    ::unlink(tmp.c_str());
    Log::Error("Saving " + path + " failed; the previous contents are kept");
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("Cannot replace " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(p);
  return true;
}

bool AtomicFile::KeepCopy(const std::string& path, const std::string& suffix,
                          const std::string& text, int keep) {
  const fs::path file(path);
  const std::string base = file.filename().string() + "." + suffix + "-";
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  const std::string stem = path + "." + suffix + "-" + TimeStamp();
  int fd = -1;
  std::string name;
  // O_EXCL refuses an existing name, so two copies within one millisecond do not overwrite each
  // other: the second gets "-2", and so on up to "-99". An error other than a taken name ends the
  // search.
  for (int n = 1; n < 100 && fd < 0; ++n) {
    name = n == 1 ? stem : stem + "-" + std::to_string(n);
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, text, text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    ::unlink(name.c_str());
    return false;
  }
  SyncFolder(file);
  std::vector<fs::path> copies;
  for (const auto& e :
       fs::directory_iterator(file.has_parent_path() ? file.parent_path() : fs::path("."), ec)) {
    if (e.path().filename().string().rfind(base, 0) == 0) copies.push_back(e.path());
  }
  std::sort(copies.begin(), copies.end());
  // The names sort oldest first, so the surplus is removed from the front: 7 copies with keep 5
  // lose the first two. A keep below 1 counts as 1.
  for (size_t i = 0; i + size_t(std::max(keep, 1)) < copies.size(); ++i) fs::remove(copies[i], ec);
  return true;
}

bool AtomicFile::Read(const std::string& path, std::string& out, std::string& error) {
  out.clear();
  error.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // An empty error together with false is how callers tell a missing file from an unreadable
    // one.
    if (errno != ENOENT) error = std::strerror(errno);
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = std::strerror(errno);
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return error.empty();
}

}  // namespace ns
