// The saved record's text, from the store or the cloud. A record that reads must write back to
// a text that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/core/GameData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ns::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto record = ns::GameData::FromJson(std::string(reinterpret_cast<const char*>(data), size));
  if (!record) return 0;
  const std::string text = record->ToJson();
  auto again = ns::GameData::FromJson(text);
  if (!again || again->ToJson() != text) std::abort();
  return 0;
}
