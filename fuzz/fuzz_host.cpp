// The entry points a browser host calls by name with one text argument. The first byte picks
// the entry point (or, past the list, makes the name itself part of the input) and whether a
// local record exists already; the rest is the argument.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/KeyValueStore.h"
#include "game/core/GameData.h"
#include "game/platform/HalvornSDK.h"

namespace {
const char* kNames[] = {"DataLoaded", "DataSaved", "DevLinkLoaded", "PromoActive",
                        "ForceLang",  "AdShown",   "Rewarded",      "RewardedClosed"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ns::Log::SetStderr(false);
  ns::GameObject::Create("HalvornSDK")->AddComponent<ns::HalvornSDK>();
  ns::Engine::Frame(1.0 / 60.0);
  // The world goes before the leak check, as it does at the end of a run.
  std::atexit([] { ns::Engine::Reset(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pick = data[0];
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string name;
  if ((pick & 0x7f) < kNameCount) {
    name = kNames[pick & 0x7f];
  } else {
    const size_t eq = rest.find('=');
    name = rest.substr(0, eq);
    rest = eq == std::string::npos ? "" : rest.substr(eq + 1);
  }
  ns::GameData::Reset();
  auto store = std::make_unique<ns::MemoryKeyValueStore>();
  if (pick & 0x80) store->values[ns::GameData::kStoreKey] = R"({"timePlayed":5,"deathsCount":2})";
  ns::KeyValueStore::SetCurrent(std::move(store));
  ns::HalvornSDK::CallHostEntryPoint(name, rest);
  return 0;
}
