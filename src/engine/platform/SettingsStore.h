#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

// Where the player's own settings live, apart from the saved record: one text, read at start
// and written whole after a change. Desktop: a file in the user's configuration folder; web:
// the browser's local storage; tests: memory.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text; nothing on a first launch or when it could not be read (problem() says).
  virtual std::optional<std::string> Read() = 0;
  // Replaces the stored text whole; false when it could not (the old text stays).
  virtual bool Write(const std::string& text) = 0;
  // Keeps a text that could not be read where no later write overwrites it.
  virtual void KeepAside(const std::string& text) = 0;
  // For log lines: the file's path or the storage key.
  virtual std::string Where() const = 0;
  // Empty while the store works. Otherwise why the stored text could not be read: the store
  // then refuses to write, so that what it could not read is never overwritten.
  virtual std::string problem() const { return {}; }

  // The store the game uses. Defaults to one in memory.
  static SettingsStore& Current();
  static void SetCurrent(std::unique_ptr<SettingsStore> store);
};

class MemorySettingsStore : public SettingsStore {
 public:
  std::optional<std::string> Read() override { return text; }
  bool Write(const std::string& t) override;
  void KeepAside(const std::string& t) override { kept.push_back(t); }
  std::string Where() const override { return "memory"; }
  std::optional<std::string> text;
  std::vector<std::string> kept;
  int writes = 0;
  bool failWrites = false;  // tests: a store that cannot write
};

// settings.json: written through a temporary file and a rename, so a crash never leaves half a
// file. A damaged text is kept beside it as "settings.json.unreadable-<time>" (newest five).
class FileSettingsStore : public SettingsStore {
 public:
  explicit FileSettingsStore(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> Read() override;
  bool Write(const std::string& text) override;
  void KeepAside(const std::string& text) override;
  std::string Where() const override { return path_; }
  std::string problem() const override { return problem_; }
  static constexpr int kKeptCopies = 5;

 private:
  std::string path_;
  std::string problem_;
};

}  // namespace ns
