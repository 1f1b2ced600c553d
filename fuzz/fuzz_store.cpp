// The store file as found on disk.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Fresh containers for each input keep runs independent. The results are not checked; the target
  // only exercises the parser on arbitrary bytes.
  std::map<std::string, std::string> values;
  std::vector<std::pair<std::string, std::string>> damaged;
  ns::FileKeyValueStore::ParseText(std::string(reinterpret_cast<const char*>(data), size), values,
                                   damaged);
  return 0;
}
