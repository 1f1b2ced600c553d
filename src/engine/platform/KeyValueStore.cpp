/*
 * Stores string pairs in memory or in one JSON file, with a single current store for the process.
 * The file store loads everything in its constructor, and each Set or Delete then changes the map
 * and rewrites the whole file through AtomicFile. If loading leaves a reason in problem_, later
 * flushes are refused and changes live in memory only. Damaged contents are copied beside the file
 * before any save can replace them.
 */
#include "engine/platform/KeyValueStore.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace ns {

namespace {
std::unique_ptr<KeyValueStore>& CurrentSlot() {
  // Built on first use, so the slot holds a store even before SetCurrent is called.
  static std::unique_ptr<KeyValueStore> s = std::make_unique<MemoryKeyValueStore>();
  return s;
}

// Names of kept copies become part of a file name; keys come from the file itself.
std::string SafeName(const std::string& name) {
  // Path separators and dots become underscores, so "../x" turns into "___x" and stays in the
  // store's folder.
  std::string out;
  for (char c : name.substr(0, 64))
    out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
  return out.empty() ? "_" : out;
}

}  // namespace

KeyValueStore& KeyValueStore::Current() { return *CurrentSlot(); }
void KeyValueStore::SetCurrent(std::unique_ptr<KeyValueStore> s) {
  // Null installs a fresh memory store, so Current() has something to refer to. The old store is
  // destroyed here, and references to it must not be used afterwards.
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
      // For {"a":"1","b":2} the values become a="1" and b="", and damaged receives b with the text
      // "2". The key stays present, so Get returns an empty string for it and not nullopt.
      damaged.emplace_back(
          it.key(),
          it.value().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
      values[it.key()] = "";
    }
  }
  return true;
}

void FileKeyValueStore::Load() {
  std::string text, error;
  // A missing file leaves problem_ empty, so the store starts empty and the first Set creates the
  // file.
  if (!AtomicFile::Read(path_, text, error) && error.empty()) return;  // a first launch
  if (!error.empty()) {
    problem_ = error;
    Log::Error("Store file " + path_ + " cannot be read (" + problem_ +
               "); the game runs without saving so that the file is not overwritten");
    return;
  }
  std::vector<std::pair<std::string, std::string>> damaged;
  if (!ParseText(text, values_, damaged)) {
    values_.clear();
    // Once the copy exists problem_ stays empty, so the store starts empty and later saves may
    // replace the unreadable file.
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
  // Marked before the flush, so that a failed write leaves the change pending and the next flush
  // writes the whole map again.
  dirty_ = true;
  Flush();
}
void FileKeyValueStore::Delete(const std::string& k) {
  values_.erase(k);
  dirty_ = true;
  Flush();
}

bool FileKeyValueStore::Flush() {
  // Tested before dirty_, so a blocked store reports false even when nothing has changed.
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
  return AtomicFile::KeepCopy(path_, suffix, text, kKeptCopies);
}

bool FileKeyValueStore::Write() {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  // The replace handler swaps invalid UTF-8 for a replacement character, where the default would
  // throw and abort the save.
  const std::string text = j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const auto fail = failNextWrite == FailAt::Write    ? AtomicFile::FailAt::Write
                    : failNextWrite == FailAt::Rename ? AtomicFile::FailAt::Rename
                                                      : AtomicFile::FailAt::None;
  // Cleared before the write, so a requested failure hits one save and the retry goes through.
  failNextWrite = FailAt::None;
  return AtomicFile::Replace(path_, text, fail);
}

}  // namespace ns
