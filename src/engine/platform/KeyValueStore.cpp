#include "engine/platform/KeyValueStore.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace ns {

namespace {
std::unique_ptr<KeyValueStore>& CurrentSlot() {
  static std::unique_ptr<KeyValueStore> s = std::make_unique<MemoryKeyValueStore>();
  return s;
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

FileKeyValueStore::FileKeyValueStore(std::string path) : path_(std::move(path)) { Load(); }

bool FileKeyValueStore::Load() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  auto j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    // Keep the unreadable file aside rather than overwrite it on the next save.
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".unreadable", ec);
    Log::Error("Store file " + path_ + " is unreadable; kept as " + path_ + ".unreadable");
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_string()) values_[it.key()] = it.value().get<std::string>();
  return true;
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
  if (!dirty_) return true;
  dirty_ = !Write();
  return !dirty_;
}

bool FileKeyValueStore::Write() {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  std::string text = j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::error_code ec;
  std::filesystem::path p(path_);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::string tmp = path_ + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) {
    Log::Error("Cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  size_t toWrite = text.size();
  if (failNextWrite == FailAt::Write) toWrite /= 2;  // a crash half-way through the write
  size_t done = 0;
  while (done < toWrite) {
    ssize_t n = ::write(fd, text.data() + done, toWrite - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  bool ok = done == text.size() && ::fsync(fd) == 0;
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
  return true;
}

}  // namespace ns
