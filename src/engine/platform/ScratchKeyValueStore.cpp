/*
 * Layers an in-memory overlay of changes over a store that is only read. Writes, deletions and
 * kept texts land in the overlay; lookups try it first and fall through to the store below.
 * InstallStores decides whether a run gets this layer or the given stores directly.
 */
#include "engine/platform/ScratchKeyValueStore.h"

#include <utility>

namespace ns {

ScratchKeyValueStore::ScratchKeyValueStore(std::unique_ptr<KeyValueStore> under)
    : under_(std::move(under)) {}

std::optional<std::string> ScratchKeyValueStore::Get(const std::string& key) const {
  if (auto it = changed_.find(key); it != changed_.end()) return it->second;
  return under_ ? under_->Get(key) : std::nullopt;
}

void ScratchKeyValueStore::Set(const std::string& key, const std::string& value) {
  changed_[key] = value;
}

// An empty entry, rather than an erased one, hides a value the store below still holds.
void ScratchKeyValueStore::Delete(const std::string& key) { changed_[key] = std::nullopt; }

void ScratchKeyValueStore::KeepAside(const std::string& name, const std::string& text) {
  changed_[name] = text;
}

std::string ScratchKeyValueStore::problem() const { return under_ ? under_->problem() : ""; }

void InstallStores(std::unique_ptr<KeyValueStore> store, std::unique_ptr<SettingsStore> settings,
                   bool scratch) {
  if (!scratch) {
    KeyValueStore::SetCurrent(std::move(store));
    SettingsStore::SetCurrent(std::move(settings));
    return;
  }
  KeyValueStore::SetCurrent(std::make_unique<ScratchKeyValueStore>(std::move(store)));
  auto memory = std::make_unique<MemorySettingsStore>();
  // Needs a non-null settings store; it is destroyed on return and only its text lives on.
  memory->text = settings->Read();
  SettingsStore::SetCurrent(std::move(memory));
}

}  // namespace ns
