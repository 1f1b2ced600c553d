#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/Counter.h"

namespace ns {

// The one saved record of settings, progress and statistics. Stored as one compact JSON text
// under "GAME_DATA"; the keys follow the declaration order of the stored fields below.
class GameData {
 public:
  static constexpr const char* kStoreKey = "GAME_DATA";
  // A stored text that could not be read, or that had fields which could not, is kept aside
  // under this name before a fresh or repaired record replaces it, so the player's progress
  // can still be recovered by hand.
  static constexpr const char* kDamagedKey = "GAME_DATA_DAMAGED";
  // The local record as it was when a cloud copy replaced it (a bad or older cloud copy can
  // then still be undone by hand).
  static constexpr const char* kLocalBackupKey = "GAME_DATA_LOCAL_BACKUP";
  static constexpr int kModeCount = 5;

  // Stored fields, in stored order. The initial values are those of a fresh record.
  std::array<bool, kModeCount> modesUnlocked{true, true, true, false, false};
  std::array<bool, kModeCount> modesCompleted{false, false, false, false, false};
  bool showControlTips = true;
  Counter<int64_t> timePlayed = 0;
  Counter<int32_t> leverActivatedCount = 0;
  Counter<int32_t> playthroughtsCount = 0;
  Counter<int32_t> attemptsCount = 0;
  Counter<int32_t> deathsCount = 0;
  Counter<int32_t> stepsCount = 0;
  Counter<int32_t> doorsOpenedCount = 0;
  Counter<int32_t> gatesClosedCount = 0;
  Counter<int32_t> pipesBurstedCount = 0;
  Counter<int32_t> cctvDetectionsCount = 0;
  Counter<int32_t> nullZonesUsedCount = 0;
  Counter<int32_t> blinksCount = 0;
  Counter<int32_t> awUsed = 0;
  Counter<int32_t> awLooted = 0;
  Counter<int32_t> batteryLooted = 0;
  Counter<int32_t> hidesInLocker = 0;
  Counter<int32_t> elevatorRides = 0;
  std::array<int64_t, kModeCount> speedrunCounter{-1, -1, -1, -1, -1};
  float sensitivity = 2;
  bool soundEnabled = true;
  int32_t gameMode = 1;
  bool showTargets = false;
  int32_t textureQuality = 1;
  bool fxaaEnabled = true;
  bool vhsEnabled = true;
  std::string prevGameVersion;

  GameData() = default;

  // The one live record; empty until a load path has finished. Read it at the moment of use:
  // a load replaces the whole record.
  static std::optional<GameData> data;
  static inline bool dataLoaded = false;
  // The last load path found the stored record damaged and started a fresh one (the menu then
  // says so instead of calling the fresh record a carried-over one).
  static inline bool damagedOnLoad = false;

  // Starts loading: asks the platform facade for a cloud copy, then reads the local one.
  static void LoadData();
  // True only when a stored record was read successfully.
  static bool LoadLocalData();
  // A record text delivered by the cloud.
  static void CloudDataLoaded(const std::string& dataStr);
  // Stores the record and offers it to the cloud. Does nothing without a record.
  static void SaveData();
  // The save of an orderly exit (window closed, Quit, a quit signal): nothing played since the
  // last save point is lost.
  static void SaveOnQuit();

  // The stored form.
  std::string ToJson() const;
  // No record when the text is empty or not a JSON object. Missing keys keep fresh values,
  // unknown keys are ignored; fields that had a value of the wrong type keep their fresh values
  // too and are listed in fellBack.
  static std::optional<GameData> FromJson(const std::string& text,
                                          std::vector<std::string>* fellBack = nullptr);

  // Back to launch state (tests).
  static void Reset();
};

inline std::optional<GameData> GameData::data;

}  // namespace ns
