// A level map file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/level/LevelMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = ns::content::LevelLoader::Parse(std::string(reinterpret_cast<const char*>(data), size),
                                           "fuzz.txt");
  if (r.map) {
    // What the builder asks of every map it is given.
    (void)r.map->NavMask();
    for (const auto& e : r.map->entities) (void)r.map->WorldToCell(e.position);
  }
  return 0;
}
