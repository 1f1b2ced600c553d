#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/SettingsStore.h"

namespace ns {

// Reads what another store holds and keeps every change in memory, so that a run that must
// leave the saved data as it found it (a benchmark) still plays with the player's settings.
class ScratchKeyValueStore : public KeyValueStore {
 public:
  explicit ScratchKeyValueStore(std::unique_ptr<KeyValueStore> under);
  std::optional<std::string> Get(const std::string& key) const override;
  void Set(const std::string& key, const std::string& value) override;
  void Delete(const std::string& key) override;
  void KeepAside(const std::string& name, const std::string& text) override;
  std::string problem() const override;

 private:
  std::unique_ptr<KeyValueStore> under_;
  std::map<std::string, std::optional<std::string>> changed_;  // nullopt: deleted
};

// Makes `store` and `settings` the current ones; with `scratch` (a benchmark) the run plays with
// the player's saved data and settings and leaves both as it found them.
void InstallStores(std::unique_ptr<KeyValueStore> store, std::unique_ptr<SettingsStore> settings,
                   bool scratch);

}  // namespace ns
