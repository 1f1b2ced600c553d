// The record is written on every save point (every 45 s of play, each level end, each settings
// change) and read at launch and on every cloud answer; both must stay far below a frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "game/core/GameData.h"

namespace {

ns::GameData PlayedRecord() {
  ns::GameData d;
  d.modesCompleted = {true, true, true, false, false};
  d.timePlayed = 987654321;
  d.leverActivatedCount = 12345;
  d.speedrunCounter = {61, 345, 1200, -1, -1};
  d.sensitivity = 3.7f;
  d.prevGameVersion = "1.4.2";
  return d;
}

void BM_RecordToJson(benchmark::State& state) {
  ns::GameData d = PlayedRecord();
  for (auto _ : state) benchmark::DoNotOptimize(d.ToJson());
}
BENCHMARK(BM_RecordToJson);

void BM_RecordFromJson(benchmark::State& state) {
  std::string text = PlayedRecord().ToJson();
  for (auto _ : state) benchmark::DoNotOptimize(ns::GameData::FromJson(text));
}
BENCHMARK(BM_RecordFromJson);

void BM_SaveDataToMemoryStore(benchmark::State& state) {
  ns::Log::SetStderr(false);
  ns::KeyValueStore::SetCurrent(std::make_unique<ns::MemoryKeyValueStore>());
  ns::GameData::data = PlayedRecord();
  for (auto _ : state) ns::GameData::SaveData();
  ns::GameData::Reset();
}
BENCHMARK(BM_SaveDataToMemoryStore);

// A real save point: the file store writes a temporary file, flushes it to disk and renames it.
void BM_SaveDataToFileStore(benchmark::State& state) {
  ns::Log::SetStderr(false);
  std::string dir = std::filesystem::temp_directory_path() / "nosignal_bench_store";
  std::filesystem::create_directories(dir);
  ns::KeyValueStore::SetCurrent(std::make_unique<ns::FileKeyValueStore>(dir + "/store.json"));
  ns::GameData::data = PlayedRecord();
  for (auto _ : state) ns::GameData::SaveData();
  ns::GameData::Reset();
  ns::KeyValueStore::SetCurrent(std::make_unique<ns::MemoryKeyValueStore>());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveDataToFileStore)->Unit(benchmark::kMicrosecond);

}  // namespace
