// Saved data as a hostile tester leaves it: what is on disk must never crash the game, and
// nothing the player had may be lost without a copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "content/Scenes.h"
#include "engine/platform/Application.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalTimer.h"
#include "game/platform/HalvornSDK.h"
#include "support/TestWorld.h"

namespace ns {
namespace {

namespace fs = std::filesystem;

// Nested arrays around an optional inner text: Deep(2, "1") gives [[1]]. Built as a string, since
// creating such a value as JSON objects first would only test the library.
std::string Deep(int levels, const std::string& inner = "") {
  return std::string(size_t(levels), '[') + inner + std::string(size_t(levels), ']');
}

// A store file holding the record text as its GAME_DATA value.
std::string StoreWith(const std::string& record) {
  // The record is a string inside the store's JSON, so its quotes are escaped once more by dump.
  // dump throws on text that is not valid UTF-8, so the cases with raw bad bytes write the file
  // text directly instead.
  nlohmann::json j = {{"GAME_DATA", record}, {"WINDOW", "{\"width\":1280}"}};
  return j.dump();
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own temporary folder, named after the process and the test so that parallel
// runs do not meet. GameData is static state, so it is reset both before and after.
class HostileSaves : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::Reset();
    // A fixed version, because fresh data is stamped with it and a test below compares against it.
    Application::SetVersion("1.4.2");
    dir_ = fs::temp_directory_path() /
           ("nosignal-hostile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    GameData::Reset();
    // Drops the file store a test may have installed, so the next test does not write into this
    // folder.
    KeyValueStore::SetCurrent(nullptr);
    EngineTest::TearDown();
  }
  // A fresh folder with this store file, opened as the game opens it.
  void OpenStore(const std::string& fileText) {
    // Also clears the copies kept by an earlier case, which would otherwise be counted again.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the store opens the file.
    std::ofstream(dir_ / "store.json", std::ios::binary) << fileText;
    KeyValueStore::SetCurrent(std::make_unique<FileKeyValueStore>((dir_ / "store.json").string()));
  }
  // Lists the copies set aside under the given kind, matched by the start of their file name. The
  // order of a directory listing is unspecified, hence the sort.
  std::vector<fs::path> Kept(const std::string& kind) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("store.json." + kind + "-", 0) == 0)
        out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir_;
};

TEST_F(HostileSaves, StoredTextsThatMustNeitherCrashNorBeLostWithoutACopy) {
  // Loaded means the record was used, even if some fields had to be dropped. Damaged means the
  // store was readable but the record in it was not. Fresh means the file itself gave nothing, so
  // the game starts as if there were no save.
  enum Outcome { Loaded, Damaged, Fresh };
  struct Case {
    const char* what;
    std::string file;  // store.json as found
    Outcome outcome;
    int64_t timePlayed;      // of the record the game then plays on
    std::string keptRecord;  // GAME_DATA_DAMAGED copy, empty for none
    bool keptFile;           // the whole file kept as unreadable
  };
  // 100000 levels would exhaust the stack of a parser that recurses without a limit. The 40 and 20
  // level cases in the table bracket the accepted depth: 40 is refused and 20 still loads.
  const std::string deepRecord = "{\"x\":" + Deep(100000) + ",\"timePlayed\":271}";
  // One good field among bad ones. The good value is kept and the game plays on, but a copy is
  // made as well, since the next save would overwrite the fields that could not be read.
  const std::string wrongType = R"({"timePlayed":271,"deathsCount":"many","modesUnlocked":7})";
  // One more than a 32-bit signed counter can hold, so it must not wrap to a negative count.
  const std::string tooBig = R"({"timePlayed":271,"attemptsCount":2147483648})";
  // The raw string keeps the escape as written. Half of a surrogate pair stands for no character,
  // so the whole record is refused rather than one field.
  const std::string loneSurrogate = R"({"timePlayed":271,"prevGameVersion":"\udcff"})";
  // Here the control characters are proper JSON escapes, so the record is valid and needs no copy.
  // The danger lies in logging the version, which the loop over the log checks.
  const std::string escapes = "{\"timePlayed\":271,\"prevGameVersion\":\"\\u001b[2J\\n\"}";
  const std::string hugeVersion =
      "{\"timePlayed\":271,\"prevGameVersion\":\"" + std::string(1 << 20, 'v') + "\"}";
  // An object or a number in place of the record's text is kept as its JSON, for example 271 as
  // "271". The binary case passes its length explicitly because it starts with a zero byte, which
  // would otherwise end the string at once.
  const Case cases[] = {
      {"deep nesting in the record", StoreWith(deepRecord), Damaged, 0, deepRecord, false},
      {"deep nesting in the store file", "{\"GAME_DATA\":\"{}\",\"x\":" + Deep(100000) + "}", Fresh,
       0, "", true},
      {"deep nesting just past the limit", StoreWith("{\"x\":" + Deep(40) + "}"), Damaged, 0,
       "{\"x\":" + Deep(40) + "}", false},
      {"modest nesting is still a record", StoreWith("{\"x\":" + Deep(20) + ",\"timePlayed\":5}"),
       Loaded, 5, "", false},
      {"record that is an object, not text", R"({"GAME_DATA":{"timePlayed":271}})", Damaged, 0,
       R"({"timePlayed":271})", false},
      {"record that is a number", R"({"GAME_DATA":271})", Damaged, 0, "271", false},
      {"fields of the wrong type", StoreWith(wrongType), Loaded, 271, wrongType, false},
      {"a counter too big for its type", StoreWith(tooBig), Loaded, 271, tooBig, false},
      {"a lone surrogate in the record", StoreWith(loneSurrogate), Damaged, 0, loneSurrogate,
       false},
      {"store file that is not UTF-8", "{\"GAME_DATA\":\"\xff\xfe\"}", Fresh, 0, "", true},
      {"terminal escapes in the version", StoreWith(escapes), Loaded, 271, "", false},
      {"a megabyte of version", StoreWith(hugeVersion), Loaded, 271, "", false},
      {"record text cut short", StoreWith("{\"timePlayed\":27"), Damaged, 0, "{\"timePlayed\":27",
       false},
      {"null record", StoreWith("null"), Damaged, 0, "null", false},
      {"store file cut short", "{\"GAME_DATA\":\"{\\\"time", Fresh, 0, "", true},
      {"empty store file", "", Fresh, 0, "", true},
      {"binary store file", std::string("\0\x01\xff\x1b[31m", 7), Fresh, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameData::Reset();
    // Captures the log anew for each case, paired with the stop at the end, so the message looked
    // for belongs to this load.
    Log::StartCapture();
    OpenStore(c.file);

    GameData::LoadLocalData();
    ASSERT_TRUE(GameData::data);
    EXPECT_EQ(GameData::data->timePlayed, c.timePlayed);
    EXPECT_TRUE(Log::Contains(c.outcome == Loaded ? "LOCAL data loaded."
                              : c.outcome == Damaged
                                  ? "LOCAL DATA CORRUPTED. Resaving new data..."
                                  : "Local saved data not found. New save created."));
    // Set only for a bad record. An unreadable file counts as no save and is reported by its kept
    // copy instead.
    EXPECT_EQ(GameData::damagedOnLoad, c.outcome == Damaged);
    const auto keptRecords = Kept("GAME_DATA_DAMAGED");
    if (c.keptRecord.empty()) {
      EXPECT_TRUE(keptRecords.empty());
    } else {
      ASSERT_EQ(keptRecords.size(), 1u);
      // Compared byte for byte: the copy is what a player could recover from, so it must not be a
      // repaired or shortened version.
      EXPECT_EQ(ReadFile(keptRecords[0]), c.keptRecord);
    }
    const auto keptFiles = Kept("unreadable");
    ASSERT_EQ(keptFiles.size(), c.keptFile ? 1u : 0u);
    if (c.keptFile) {
      EXPECT_EQ(ReadFile(keptFiles[0]), c.file);
    }

    // Whatever was found, the next save leaves a store the next launch reads.
    GameData::SaveData();
    EXPECT_TRUE(Log::Contains("Local data saved"));
    // A second store object reads from disk, so the check does not depend on what the first one
    // holds in memory.
    FileKeyValueStore reread((dir_ / "store.json").string());
    EXPECT_TRUE(GameData::FromJson(reread.Get(GameData::kStoreKey).value_or("")));
    // No line of the log was split, drove the terminal or ran to megabytes.
    for (const std::string& line : Log::Captured()) {
      EXPECT_LE(line.size(), Log::kMaxLineChars + 3);
      // The cast matters: where char is signed, bytes of UTF-8 text are negative and would be
      // counted as control characters.
      EXPECT_EQ(
          std::count_if(line.begin(), line.end(), [](char ch) { return (unsigned char)ch < 0x20; }),
          0)
          << line.substr(0, 80);
    }
    Log::StopCapture();
  }
}

// A store that exists but cannot be read may still hold the player's progress. The game therefore
// plays on with fresh data in memory, reports no new save, and refuses to write over what is
// there.
TEST_F(HostileSaves, AStoreThatCannotBeReadIsPlayedOnButNeverWritten) {
  fs::remove_all(dir_);
  // A folder stands where the file should be. Its own entry x shows afterwards that nothing was
  // removed or replaced.
  fs::create_directories(dir_ / "store.json" / "x");  // opens, but reads fail
  KeyValueStore::SetCurrent(std::make_unique<FileKeyValueStore>((dir_ / "store.json").string()));
  EXPECT_FALSE(GameData::LoadLocalData());
  ASSERT_TRUE(GameData::data);
  EXPECT_EQ(GameData::data->prevGameVersion, "1.4.2");  // no carried-over notice either
  EXPECT_FALSE(Log::Contains("Local saved data not found. New save created."));
  GameData::SaveData();
  EXPECT_TRUE(Log::Contains("Local data save failed"));
  EXPECT_TRUE(fs::is_directory(dir_ / "store.json" / "x"));
}

TEST_F(HostileSaves, ACloudCopyReplacesTheLocalRecordOnlyAfterKeepingIt) {
  store().values[GameData::kStoreKey] = R"({"timePlayed":500,"deathsCount":4})";
  GameData::LoadLocalData();
  // Makes the record in memory differ from the stored one: deathsCount is now 5, not 4. The backup
  // must hold this newer state, or the play since the load would be lost.
  ++GameData::data->deathsCount;  // played on since the load
  const std::string local = GameData::data->ToJson();

  GameData::CloudDataLoaded(R"({"timePlayed":3})");
  EXPECT_EQ(GameData::data->timePlayed, 3);
  // The cloud record wins even with less play time, 3 against 500, so the backup is the only place
  // where the local progress remains.
  EXPECT_EQ(store().values[GameData::kLocalBackupKey], local);

  // A damaged or hostile cloud text changes nothing and crashes nothing.
  for (const std::string& bad : {"{\"x\":" + Deep(100000) + "}", Deep(50000, "{\"a\":1}"),
                                 std::string("{\"t\":\"\xff\"}")}) {
    GameData::CloudDataLoaded(bad);
    EXPECT_TRUE(Log::Contains("Cloud data corrupted. Loading local data..."));
  }
}

// Calls the SDK's entry points by name, as the host does, with arguments that are far too deep,
// too long or full of control characters. Each must come back without a crash and leave only
// short, single log lines.
TEST_F(HostileSaves, HostileHostArgumentsAreHandledAndLoggedSafely) {
  GameObject::Create("SDK")->AddComponent<HalvornSDK>();
  // Lets the component start before the host calls arrive.
  RunFrames(1);
  const std::string deep = Deep(100000);
  HalvornSDK::CallHostEntryPoint("DataLoaded", deep);
  HalvornSDK::CallHostEntryPoint("DevLinkLoaded", "https://x\n\x1b[2J" + std::string(1 << 20, 'l'));
  HalvornSDK::CallHostEntryPoint("ForceLang", std::string(1 << 20, '9'));
  // The entry point's name is hostile too: 65536 letters and a line break, matching no real one,
  // and it must not reach the log as it is.
  HalvornSDK::CallHostEntryPoint(std::string(1 << 16, 'N') + "\n", "");
  EXPECT_TRUE(Log::Contains("Cloud data corrupted. Loading local data..."));
  for (const std::string& line : Log::Captured()) {
    EXPECT_LE(line.size(), 300u) << line.substr(0, 80);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
  }
}

// Every place that counts, at its type's limit: the count stays there (under the sanitizers a
// wrap would stop the test).
TEST_F(HostileSaves, CountersAtTheirLimitStayThere) {
  constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
  // Starts from a default record without loading one, so the limits below are the only values that
  // matter.
  GameData::data.emplace();
  GameData& d = *GameData::data;
  d.timePlayed = kMax64;
  for (Counter<int32_t>* c :
       {&d.leverActivatedCount, &d.playthroughtsCount, &d.attemptsCount, &d.deathsCount,
        &d.stepsCount, &d.doorsOpenedCount, &d.gatesClosedCount, &d.pipesBurstedCount,
        &d.cctvDetectionsCount, &d.nullZonesUsedCount, &d.blinksCount, &d.awUsed, &d.awLooted,
        &d.batteryLooted, &d.hidesInLocker, &d.elevatorRides}) {
    *c = kMax32;
    // Prefix, postfix and += are separate operators, so each has to stop at the limit by itself.
    // 2147483647 + 5 must still read 2147483647.
    ++*c;
    (*c)++;
    *c += 5;
    EXPECT_EQ(*c, kMax32);
  }
  // The play-time counter at its limit.
  GameObject::Create("Timer")->AddComponent<GlobalTimer>();
  // Three seconds of play would normally raise the time played; at the 64-bit limit it has to stay
  // put.
  RunSeconds(3);
  EXPECT_EQ(GameData::data->timePlayed, kMax64);
  // The stored form keeps the limits exactly and reads them back.
  auto back = GameData::FromJson(d.ToJson());
  // The limits survive the trip through text exactly. A 64-bit value passed through a double would
  // not, since a double holds whole numbers exactly only up to 2^53.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->timePlayed, kMax64);
  EXPECT_EQ(back->attemptsCount, kMax32);
  Counter<int32_t> low = std::numeric_limits<int32_t>::min();
  // The lower end is held as well: adding a negative amount to the smallest value must not wrap
  // round to a large positive one.
  low += -1;
  EXPECT_EQ(low, std::numeric_limits<int32_t>::min());
}

TEST_F(HostileSaves, AnOrderlyExitSavesWhatWasPlayedSinceTheLastSave) {
  content::Launch();
  GameData::LoadLocalData();
  // Changed in memory only, with no save in between, so these values can reach the store only
  // through the save made on quitting.
  GameData::data->timePlayed = 1234;
  ++GameData::data->stepsCount;
  Application::NotifyQuit();
  // Reads the stored text back instead of looking at GameData, which would hold the new values
  // even if nothing had been written.
  auto stored = GameData::FromJson(store().values[GameData::kStoreKey]);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->timePlayed, 1234);
  EXPECT_EQ(stored->stepsCount, 1);
  EXPECT_TRUE(Log::Contains("Saving before exit"));
}

}  // namespace
}  // namespace ns
