#pragma once
#include <string>

#include "backend/web/WebStorageStore.h"
#include "engine/platform/SettingsStore.h"

namespace ns {

// The player's settings in the browser's localStorage, beside the saved data under a prefix of
// their own: one entry for the text, and the copies of texts that could not be read.
class WebSettingsStore : public SettingsStore {
 public:
  WebSettingsStore() : storage_("nosignal-settings:") {}
  std::optional<std::string> Read() override { return storage_.Get(kKey); }
  bool Write(const std::string& text) override {
    storage_.Set(kKey, text);
    return storage_.Flush();
  }
  void KeepAside(const std::string& text) override {
    // One copy: a browser's storage is small, and the newest damage is the one worth a look.
    storage_.Set(std::string(kKey) + ".unreadable", text);
    storage_.Flush();
  }
  std::string Where() const override {
    return "localStorage nosignal-settings:" + std::string(kKey);
  }

 private:
  static constexpr const char* kKey = "settings.json";
  WebStorageStore storage_;
};

}  // namespace ns
