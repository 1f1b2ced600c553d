#include "engine/platform/KeyValueStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace ns {

namespace {
std::unique_ptr<KeyValueStore>& CurrentSlot() {
  static std::unique_ptr<KeyValueStore> s = std::make_unique<MemoryKeyValueStore>();
  return s;
}

// Names of kept copies become part of a file name; keys come from the file itself.
std::string SafeName(const std::string& name) {
  std::string out;
  for (char c : name.substr(0, 64))
    out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
  return out.empty() ? "_" : out;
}

// Sorts as it happened: 20250131-235959-999.
std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  char out[40];
  std::snprintf(out, sizeof out, "%s-%03d", buf, int(ms.count()));
  return out;
}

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
void SyncFolder(const std::filesystem::path& file) {
  const std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0 && errno != EINVAL)
    Log::Warning("Cannot flush the folder " + dir + ": " + std::strerror(errno));
  ::close(fd);
}
}  // namespace

KeyValueStore& KeyValueStore::Current() { return *CurrentSlot(); }
void KeyValueStore::SetCurrent(std::unique_ptr<KeyValueStore> s) {
  CurrentSlot() = s ? std::move(s) : std::make_unique<MemoryKeyValueStore>();
}

std::optional<std::string> MemoryKeyValueStore::Get(const std::string& k) const {
  auto it = values.find(k);
  if (it == values.end()) return std::nullopt;
  return it->second;
}
void MemoryKeyValueStore::Set(const std::string& k, const std::string& v) { values[k] = v; }
void MemoryKeyValueStore::Delete(const std::string& k) { values.erase(k); }
void MemoryKeyValueStore::KeepAside(const std::string& name, const std::string& text) {
  kept.emplace_back(name, text);
}

FileKeyValueStore::FileKeyValueStore(std::string path) : path_(std::move(path)) { Load(); }

bool FileKeyValueStore::ParseText(const std::string& text,
                                  std::map<std::string, std::string>& values,
                                  std::vector<std::pair<std::string, std::string>>& damaged) {
  auto j = JsonText::Parse(text);
  if (j.is_discarded() || !j.is_object()) return false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.value().is_string()) {
      values[it.key()] = it.value().get<std::string>();
    } else {
      damaged.emplace_back(
          it.key(),
          it.value().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
      values[it.key()] = "";
    }
  }
  return true;
}

void FileKeyValueStore::Load() {
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return;  // a first launch
  std::string text;
  int err = fd < 0 ? errno : 0;
  if (fd >= 0) {
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = errno;
      if (n <= 0) break;
      text.append(buf, size_t(n));
    }
    ::close(fd);
  }
  if (err) {
    problem_ = std::string(std::strerror(err));
    Log::Error("Store file " + path_ + " cannot be read (" + problem_ +
               "); the game runs without saving so that the file is not overwritten");
    return;
  }
  std::vector<std::pair<std::string, std::string>> damaged;
  if (!ParseText(text, values_, damaged)) {
    values_.clear();
    if (!WriteCopy("unreadable", text)) {
      // Without a copy the next save would destroy the only one.
      problem_ = "unreadable, and no copy could be kept";
      Log::Error("Store file " + path_ +
                 " is unreadable and cannot be kept aside; the game runs without saving");
      return;
    }
    Log::Error("Store file " + path_ + " is unreadable; a copy was kept next to it (" + path_ +
               ".unreadable-...)");
    return;
  }
  for (auto& [key, json] : damaged) {
    Log::Error("Store file " + path_ + ": the value of " + Log::Outside(key, 64) +
               " is not text; it was kept aside");
    KeepAside(key + "_DAMAGED", json);
  }
}

std::optional<std::string> FileKeyValueStore::Get(const std::string& k) const {
  auto it = values_.find(k);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}
void FileKeyValueStore::Set(const std::string& k, const std::string& v) {
  values_[k] = v;
  dirty_ = true;
  Flush();
}
void FileKeyValueStore::Delete(const std::string& k) {
  values_.erase(k);
  dirty_ = true;
  Flush();
}

bool FileKeyValueStore::Flush() {
  if (!problem_.empty()) return false;
  if (!dirty_) return true;
  dirty_ = !Write();
  return !dirty_;
}

void FileKeyValueStore::KeepAside(const std::string& name, const std::string& text) {
  if (!WriteCopy(SafeName(name), text))
    Log::Error("Could not keep a copy of " + SafeName(name) + " next to " + path_);
}

bool FileKeyValueStore::WriteCopy(const std::string& suffix, const std::string& text) {
  namespace fs = std::filesystem;
  const fs::path store(path_);
  const std::string base = store.filename().string() + "." + suffix + "-";
  std::error_code ec;
  if (store.has_parent_path()) fs::create_directories(store.parent_path(), ec);
  const std::string stem = path_ + "." + suffix + "-" + TimeStamp();
  int fd = -1;
  std::string name;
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
  SyncFolder(store);
  // The newest few of this kind stay; the stamps sort as they happened.
  std::vector<fs::path> copies;
  for (const auto& e :
       fs::directory_iterator(store.has_parent_path() ? store.parent_path() : fs::path("."), ec)) {
    const std::string f = e.path().filename().string();
    if (f.rfind(base, 0) == 0) copies.push_back(e.path());
  }
  std::sort(copies.begin(), copies.end());
  for (size_t i = 0; i + kKeptCopies < copies.size(); ++i) fs::remove(copies[i], ec);
  return true;
}

bool FileKeyValueStore::Write() {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  std::string text = j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::error_code ec;
  std::filesystem::path p(path_);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::string tmp = path_ + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Error("Cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  size_t toWrite = text.size();
  if (failNextWrite == FailAt::Write) toWrite /= 2;  // a crash half-way through the write
  bool ok = WriteAll(fd, text, toWrite) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || failNextWrite == FailAt::Rename) {
    failNextWrite = FailAt::None;
    ::unlink(tmp.c_str());
    Log::Error("Saving " + path_ + " failed; the previous contents are kept");
    return false;
  }
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    Log::Error("Cannot replace " + path_ + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(p);
  return true;
}

}  // namespace ns
