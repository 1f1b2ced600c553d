#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace ns {

// The one saved record of settings, progress and statistics. Stored as one compact JSON text
// under "GAME_DATA"; the keys follow the declaration order of the stored fields below.
class GameData {
 public:
  static constexpr const char* kStoreKey = "GAME_DATA";
  // A stored text that could not be read is kept here before a fresh record replaces it, so
  // the player's progress can still be recovered by hand.
  static constexpr const char* kDamagedKey = "GAME_DATA_DAMAGED";
  static constexpr int kModeCount = 5;

  // Stored fields, in stored order. The initial values are those of a fresh record.
  std::array<bool, kModeCount> modesUnlocked{true, true, true, false, false};
  std::array<bool, kModeCount> modesCompleted{false, false, false, false, false};
  bool showControlTips = true;
  int64_t timePlayed = 0;
  int32_t leverActivatedCount = 0;
  int32_t playthroughtsCount = 0;
  int32_t attemptsCount = 0;
  int32_t deathsCount = 0;
  int32_t stepsCount = 0;
  int32_t doorsOpenedCount = 0;
  int32_t gatesClosedCount = 0;
  int32_t pipesBurstedCount = 0;
  int32_t cctvDetectionsCount = 0;
  int32_t nullZonesUsedCount = 0;
  int32_t blinksCount = 0;
  int32_t awUsed = 0;
  int32_t awLooted = 0;
  int32_t batteryLooted = 0;
  int32_t hidesInLocker = 0;
  int32_t elevatorRides = 0;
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

  // Starts loading: asks the platform facade for a cloud copy, then reads the local one.
  static void LoadData();
  // True only when a stored record was read successfully.
  static bool LoadLocalData();
  // A record text delivered by the cloud.
  static void CloudDataLoaded(const std::string& dataStr);
  // Stores the record and offers it to the cloud. Does nothing without a record.
  static void SaveData();

  // The stored form.
  std::string ToJson() const;
  // No record when the text is empty or not a JSON object. Missing keys keep fresh values,
  // unknown keys are ignored.
  static std::optional<GameData> FromJson(const std::string& text);

  // Back to launch state (tests).
  static void Reset();
};

inline std::optional<GameData> GameData::data;

}  // namespace ns
