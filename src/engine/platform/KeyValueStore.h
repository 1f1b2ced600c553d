#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ns {

// Persistent strings by key.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual std::optional<std::string> Get(const std::string& key) const = 0;
  virtual void Set(const std::string& key, const std::string& value) = 0;
  virtual void Delete(const std::string& key) = 0;
  bool Has(const std::string& key) const { return Get(key).has_value(); }
  // Writes pending changes; false when they could not be written (the old data stays). A flush
  // with nothing pending reports whether the last write succeeded.
  virtual bool Flush() { return true; }

  // The store the game uses. Defaults to an in-memory one.
  static KeyValueStore& Current();
  static void SetCurrent(std::unique_ptr<KeyValueStore> store);
};

class MemoryKeyValueStore : public KeyValueStore {
 public:
  std::optional<std::string> Get(const std::string& key) const override;
  void Set(const std::string& key, const std::string& value) override;
  void Delete(const std::string& key) override;
  std::map<std::string, std::string> values;
};

// One JSON file of all keys. Every change is written to a temporary file, flushed and renamed
// over the old one, so a crash or a full disk never leaves a half-written file.
class FileKeyValueStore : public KeyValueStore {
 public:
  explicit FileKeyValueStore(std::string path);
  std::optional<std::string> Get(const std::string& key) const override;
  void Set(const std::string& key, const std::string& value) override;
  void Delete(const std::string& key) override;
  bool Flush() override;
  const std::string& path() const { return path_; }
  // For tests: the step at which the next write fails (simulates a crash or a full disk).
  enum class FailAt { None, Write, Rename };
  FailAt failNextWrite = FailAt::None;

 private:
  bool Load();
  bool Write();
  std::string path_;
  bool dirty_ = false;  // changes not on disk yet (the last write failed)
  std::map<std::string, std::string> values_;
};

}  // namespace ns
