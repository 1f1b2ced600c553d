#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // Keeps a text that must not be lost (a damaged record, the local record a cloud copy
  // replaced) where no later save and no later copy overwrites it. `name` says what it is
  // (letters, digits and '_'); the newest few copies of each name are kept.
  virtual void KeepAside(const std::string& name, const std::string& text) { Set(name, text); }
  // Empty while the store works. Otherwise why it could not read what is stored: it then keeps
  // changes in memory only, so that what it could not read is never overwritten.
  virtual std::string problem() const { return {}; }

  // The store the game uses. Defaults to an in-memory one.
  static KeyValueStore& Current();
  static void SetCurrent(std::unique_ptr<KeyValueStore> store);
};

class MemoryKeyValueStore : public KeyValueStore {
 public:
  std::optional<std::string> Get(const std::string& key) const override;
  void Set(const std::string& key, const std::string& value) override;
  void Delete(const std::string& key) override;
  void KeepAside(const std::string& name, const std::string& text) override;
  std::string problem() const override { return failure; }
  std::map<std::string, std::string> values;
  std::vector<std::pair<std::string, std::string>> kept;  // name, text; oldest first
  std::string failure;                                    // tests: a store that could not be read
};

// One JSON file of all keys. Every change is written to a temporary file, flushed and renamed
// over the old one, and the folder is flushed after the rename, so neither a crash, a full disk
// nor a power cut leaves a half-written file or loses a finished save.
//
// A file that is not a JSON object of texts is kept aside ("<file>.unreadable-<time>") and the
// store starts empty; a value that is not a text is kept aside and reads as "". A file that
// exists but cannot be read (permissions, I/O error) is left alone, and the store then runs
// without writing (problem() says why).
class FileKeyValueStore : public KeyValueStore {
 public:
  explicit FileKeyValueStore(std::string path);
  std::optional<std::string> Get(const std::string& key) const override;
  void Set(const std::string& key, const std::string& value) override;
  void Delete(const std::string& key) override;
  bool Flush() override;
  // "<file>.<name>-<time>" next to the store file.
  void KeepAside(const std::string& name, const std::string& text) override;
  std::string problem() const override { return problem_; }
  const std::string& path() const { return path_; }

  static constexpr int kKeptCopies = 5;  // per name, newest first
  // For tests: the step at which the next write fails (simulates a crash or a full disk).
  enum class FailAt { None, Write, Rename };
  FailAt failNextWrite = FailAt::None;

  // Reads a store file's text into values; false when it is not a JSON object. Values that are
  // not texts are listed in damaged (key, JSON text) and read as "".
  static bool ParseText(const std::string& text, std::map<std::string, std::string>& values,
                        std::vector<std::pair<std::string, std::string>>& damaged);

 private:
  void Load();
  bool Write();
  // A new file "<file>.<suffix>-<time>" with the text; prunes older ones of that suffix.
  bool WriteCopy(const std::string& suffix, const std::string& text);
  std::string path_;
  std::string problem_;
  bool dirty_ = false;  // changes not on disk yet (the last write failed)
  std::map<std::string, std::string> values_;
};

}  // namespace ns
