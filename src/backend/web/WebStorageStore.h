#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/platform/KeyValueStore.h"

namespace ns {

// The saved data in the browser's localStorage, one entry per key under a prefix of ours.
// Changes wait for Flush; a write the browser refuses (quota, private mode) makes Flush report
// false and stays pending, so the game says the save failed instead of losing it silently.
// Without localStorage (node, storage blocked) the values live in memory for the run.
class WebStorageStore : public KeyValueStore {
 public:
  explicit WebStorageStore(std::string prefix);
  std::optional<std::string> Get(const std::string& key) const override;
  void Set(const std::string& key, const std::string& value) override;
  void Delete(const std::string& key) override;
  bool Flush() override;
  bool persistent() const { return persistent_; }

 private:
  std::string prefix_;
  bool persistent_ = false;
  bool lastWriteOk_ = true;
  std::map<std::string, std::string> values_;
  std::map<std::string, std::optional<std::string>> pending_;  // nullopt: delete
};

}  // namespace ns
