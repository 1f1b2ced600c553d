/*
 * Keeps the settings text behind one replaceable current store, in memory or in a file. In the
 * file store problem_ links the methods: a failed Read or KeepAside sets it, Write refuses while
 * it is set, and the next Read clears it before trying again.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace ns {

namespace {
std::unique_ptr<SettingsStore>& Slot() {
  static std::unique_ptr<SettingsStore> s = std::make_unique<MemorySettingsStore>();
  return s;
}
}  // namespace

SettingsStore& SettingsStore::Current() { return *Slot(); }
void SettingsStore::SetCurrent(std::unique_ptr<SettingsStore> store) {
  // Null installs a fresh memory store, so Current can always dereference the slot. The previous
  // store is destroyed here, so references to it must not be kept.
  Slot() = store ? std::move(store) : std::make_unique<MemorySettingsStore>();
}

bool MemorySettingsStore::Write(const std::string& t) {
  if (failWrites) return false;
  text = t;
  ++writes;
  return true;
}

std::optional<std::string> FileSettingsStore::Read() {
  std::string text, error;
  problem_.clear();
  if (AtomicFile::Read(path_, text, error)) return text;
  // With no error text problem_ stays empty, so a later Write is still allowed.
  if (error.empty()) return std::nullopt;  // a first launch
  problem_ = error;
  Log::Error("Settings file " + path_ + " cannot be read (" + error +
             "); the defaults are used and the file is left as it is");
  return std::nullopt;
}

bool FileSettingsStore::Write(const std::string& text) {
  if (!problem_.empty()) return false;
  return AtomicFile::Replace(path_, text);
}

void FileSettingsStore::KeepAside(const std::string& text) {
  if (!AtomicFile::KeepCopy(path_, "unreadable", text, kKeptCopies)) {
    // Without a copy the next write would destroy the only one.
    problem_ = "unreadable, and no copy could be kept";
    Log::Error("Could not keep a copy of " + path_ + "; the settings are not saved this run");
  }
}

}  // namespace ns
