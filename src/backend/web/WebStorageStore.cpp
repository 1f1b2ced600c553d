/*
 * Keeps a prefixed part of localStorage in memory and writes changes back on request. The
 * constructor tests the storage and loads every entry under the prefix into values_, which Get
 * reads from then on. Set and Delete change values_ at once and note the change in pending_;
 * nothing reaches the browser until Flush. Without usable storage the same calls work on memory
 * alone.
 */
#include "backend/web/WebStorageStore.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace ns {

namespace {

// clang-format off
EM_JS(int, JsStorageUsable, (), {
  try {
    // Merely reading this property can throw when storage is blocked, so it sits inside the try;
    // the trial write shows that storing works too.
    var s = window.localStorage;
    var probe = "__nosignal_probe__";
    s.setItem(probe, "1");
    s.removeItem(probe);
    return 1;
  } catch (e) {
    return 0;
  }
});

// The keys under the prefix, each followed by its value, all NUL-separated; the caller frees.
EM_JS(char*, JsStorageLoad, (const char* prefix), {
  var p = UTF8ToString(prefix);
  var parts = [];
  var s = window.localStorage;
  for (var i = 0; i < s.length; i++) {
    var k = s.key(i);
    if (k !== null && k.indexOf(p) === 0) {
      parts.push(k.substring(p.length));
      parts.push(s.getItem(k) || "");
    }
  }
  var nul = String.fromCharCode(0);
  var text = parts.join(nul) + nul + nul;
  var n = lengthBytesUTF8(text) + 1;
  var mem = _malloc(n);
  stringToUTF8(text, mem, n);
  return mem;
});

EM_JS(int, JsStorageSet, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, JsStorageRemove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});
// clang-format on

}  // namespace

WebStorageStore::WebStorageStore(std::string prefix) : prefix_(std::move(prefix)) {
  persistent_ = JsStorageUsable() != 0;
  if (!persistent_) {
    Log::Warning("Saved data stays in memory: this browser gives no local storage");
    return;
  }
  // An entry "a" with value "1" arrives as a, NUL, 1, NUL, NUL. An empty value is read as a value
  // and does not end the loop; with no entries the first byte is already NUL.
  char* all = JsStorageLoad(prefix_.c_str());
  // The text holds no NUL of its own, so keys and values alternate up to the empty key.
  for (const char* p = all; *p;) {
    std::string key = p;
    p += key.size() + 1;
    std::string value = p;
    p += value.size() + 1;
    values_[key] = value;
  }
  // The script allocated this block with _malloc, so it is released with free.
  std::free(all);
}

std::optional<std::string> WebStorageStore::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void WebStorageStore::Set(const std::string& key, const std::string& value) {
  values_[key] = value;
  // Keyed by name, so several changes before a Flush cost one write, of the last value.
  pending_[key] = value;
}

void WebStorageStore::Delete(const std::string& key) {
  values_.erase(key);
  // An empty optional marks a removal; without it the entry would stay in localStorage and return
  // on the next load.
  pending_[key] = std::nullopt;
}

bool WebStorageStore::Flush() {
  if (!persistent_) {
    pending_.clear();
    return true;
  }
  // Nothing new to write, so the outcome of the last attempt still stands.
  if (pending_.empty()) return lastWriteOk_;
  bool ok = true;
  for (auto it = pending_.begin(); it != pending_.end();) {
    const std::string full = prefix_ + it->first;
    if (!it->second) {
      JsStorageRemove(full.c_str());
      it = pending_.erase(it);
    } else if (JsStorageSet(full.c_str(), it->second->c_str())) {
      it = pending_.erase(it);
    } else {
      // A refused write stays pending for the next Flush, and the loop goes on because a smaller
      // entry may still fit.
      ok = false;
      ++it;
    }
  }
  if (!ok) Log::Warning("The browser refused to store the saved data (storage full or blocked)");
  lastWriteOk_ = ok;
  return ok;
}

}  // namespace ns
