#include "game/core/GameData.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Events.h"
#include "engine/core/FloatText.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "game/core/CoreLinks.h"

namespace ns {

namespace {

using Json = nlohmann::ordered_json;

// The record's fields once, in stored order, for writing and reading alike.
template <class Record, class Visitor>
void VisitFields(Record& d, Visitor&& v) {
  v("modesUnlocked", d.modesUnlocked);
  v("modesCompleted", d.modesCompleted);
  v("showControlTips", d.showControlTips);
  v("timePlayed", d.timePlayed);
  v("leverActivatedCount", d.leverActivatedCount);
  v("playthroughtsCount", d.playthroughtsCount);
  v("attemptsCount", d.attemptsCount);
  v("deathsCount", d.deathsCount);
  v("stepsCount", d.stepsCount);
  v("doorsOpenedCount", d.doorsOpenedCount);
  v("gatesClosedCount", d.gatesClosedCount);
  v("pipesBurstedCount", d.pipesBurstedCount);
  v("cctvDetectionsCount", d.cctvDetectionsCount);
  v("nullZonesUsedCount", d.nullZonesUsedCount);
  v("blinksCount", d.blinksCount);
  v("awUsed", d.awUsed);
  v("awLooted", d.awLooted);
  v("batteryLooted", d.batteryLooted);
  v("hidesInLocker", d.hidesInLocker);
  v("elevatorRides", d.elevatorRides);
  v("speedrunCounter", d.speedrunCounter);
  v("sensitivity", d.sensitivity);
  v("soundEnabled", d.soundEnabled);
  v("gameMode", d.gameMode);
  v("showTargets", d.showTargets);
  v("textureQuality", d.textureQuality);
  v("fxaaEnabled", d.fxaaEnabled);
  v("vhsEnabled", d.vhsEnabled);
  v("prevGameVersion", d.prevGameVersion);
}

// A float written through double would carry binary noise ("0.10000000149011612"); going
// through the float's shortest decimal form stores what the player set.
double FloatForJson(float f) { return std::strtod(ShortestFloatText(f).c_str(), nullptr); }

Json ToJsonValue(bool b) { return b; }
Json ToJsonValue(int32_t i) { return i; }
Json ToJsonValue(int64_t i) { return i; }
Json ToJsonValue(float f) { return FloatForJson(f); }
Json ToJsonValue(const std::string& s) { return s; }
template <class T>
Json ToJsonValue(Counter<T> c) {
  return static_cast<T>(c);
}
template <class T, size_t N>
Json ToJsonValue(const std::array<T, N>& a) {
  Json arr = Json::array();
  for (const T& x : a) arr.push_back(ToJsonValue(x));
  return arr;
}

// Each reader leaves the field untouched when the value has the wrong type or does not fit, so
// one bad value costs only that field and not the whole record.
bool FromJsonValue(const Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}
template <class Int>
bool ReadInteger(const Json& j, Int& out) {
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return false;
    out = static_cast<Int>(u);
    return true;
  }
  if (j.is_number_integer()) {
    auto i = j.get<int64_t>();
    if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(i);
    return true;
  }
  return false;
}
bool FromJsonValue(const Json& j, int32_t& out) { return ReadInteger(j, out); }
bool FromJsonValue(const Json& j, int64_t& out) { return ReadInteger(j, out); }
bool FromJsonValue(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!(d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max()))
    return false;
  out = static_cast<float>(d);
  return true;
}
template <class T>
bool FromJsonValue(const Json& j, Counter<T>& out) {
  T v = out;
  if (!ReadInteger(j, v)) return false;
  out = v;
  return true;
}
bool FromJsonValue(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}
// Arrays keep their 5 entries whatever the text holds: entries past the fifth are ignored, and
// missing or wrongly typed entries keep their fresh values.
template <class T, size_t N>
bool FromJsonValue(const Json& j, std::array<T, N>& out) {
  if (!j.is_array()) return false;
  bool allRead = j.size() == N;
  for (size_t i = 0; i < N && i < j.size(); ++i) allRead = FromJsonValue(j[i], out[i]) && allRead;
  return allRead;
}

}  // namespace

std::string GameData::ToJson() const {
  Json j = Json::object();
  VisitFields(*this, [&](const char* key, const auto& field) { j[key] = ToJsonValue(field); });
  return j.dump();
}

std::optional<GameData> GameData::FromJson(const std::string& text,
                                           std::vector<std::string>* fellBack) {
  Json j = JsonText::Parse(text);
  if (!j.is_object()) return std::nullopt;
  GameData d;
  VisitFields(d, [&](const char* key, auto& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!FromJsonValue(*it, field)) {
      Log::Warning(std::string("Saved data: unexpected value of ") + key + " kept as default");
      if (fellBack) fellBack->push_back(key);
    }
  });
  return d;
}

void GameData::LoadData() {
  // A cloud answer, if any, comes later through CloudDataLoaded and replaces the local record.
  CoreLinks::RequestCloudCopy();
  LoadLocalData();
}

bool GameData::LoadLocalData() {
  KeyValueStore& store = KeyValueStore::Current();
  bool loaded = false;
  damagedOnLoad = false;
  if (std::string problem = store.problem(); !problem.empty()) {
    // What is stored could not be read at all; a fresh record would overwrite it, so this run
    // plays on one that is never written.
    Log::Error("Saved data cannot be read (" + problem +
               "); playing on a fresh record that will not be saved");
    data.emplace();
    data->prevGameVersion = Application::version();
    dataLoaded = true;
  } else if (auto text = store.Get(kStoreKey)) {
    std::vector<std::string> fellBack;
    data = FromJson(*text, &fellBack);
    if (data) {
      Log::Info("LOCAL data loaded.");
      if (!fellBack.empty()) {
        // The next save writes the defaults over what could not be read; keep the original.
        store.KeepAside(kDamagedKey, *text);
        Log::Warning("Saved data: " + std::to_string(fellBack.size()) +
                     " field(s) kept their defaults; the stored text was kept aside");
      }
      loaded = true;
    } else {
      Log::Info("LOCAL DATA CORRUPTED. Resaving new data...");
      if (!text->empty()) store.KeepAside(kDamagedKey, *text);
      damagedOnLoad = true;
      data.emplace();
      SaveData();
    }
    dataLoaded = true;
  } else {
    data.emplace();
    data->prevGameVersion = Application::version();
    dataLoaded = true;
    SaveData();
    Log::Info("Local saved data not found. New save created.");
  }
  CoreLinks::TellMenuDataLoaded();
  return loaded;
}

void GameData::CloudDataLoaded(const std::string& dataStr) {
  if (dataStr.size() >= 4) {
    auto cloud = FromJson(dataStr);
    if (cloud) {
      // The cloud copy wins, but the local one may be the newer or the better: keep it.
      KeyValueStore& store = KeyValueStore::Current();
      std::string local = data ? data->ToJson() : store.Get(kStoreKey).value_or("");
      if (!local.empty()) store.Set(kLocalBackupKey, local);
      data = std::move(cloud);
      damagedOnLoad = false;
      Log::Info("CLOUD data loaded.");
      dataLoaded = true;
      CoreLinks::TellMenuDataLoaded();
      return;
    }
    Log::Info("Cloud data corrupted. Loading local data...");
  } else {
    Log::Info("Cloud data empty. Loading local data...");
  }
  if (LoadLocalData()) SaveData();
}

void GameData::SaveData() {
  if (!data) return;
  std::string text = data->ToJson();
  KeyValueStore& store = KeyValueStore::Current();
  store.Set(kStoreKey, text);
  if (store.Flush()) {
    Log::Info("Local data saved");
    Events::Emit("saved");
  } else {
    // The store keeps the previous file; saying "saved" here would hide lost progress.
    Log::Warning("Local data save failed");
  }
  CoreLinks::OfferToCloud(text);
}

void GameData::SaveOnQuit() {
  if (!data) return;
  Log::Info("Saving before exit");
  SaveData();
}

void GameData::Reset() {
  data.reset();
  dataLoaded = false;
  damagedOnLoad = false;
}

}  // namespace ns
