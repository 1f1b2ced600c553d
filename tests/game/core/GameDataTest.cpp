/*
 * Checks how the player's record is stored, loaded and repaired, and how play time is added to it.
 * A test puts text into the in-memory store, calls one of the load or save methods, then reads the
 * static GameData::data, the store, the captured log and the sent events. Record and flags are
 * static, so the fixture resets them on both sides of a test. The last tests run GlobalTimer
 * through simulated frames and read the seconds it added to the same record.
 */
#include "game/core/GameData.h"

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "game/core/GlobalTimer.h"
#include "support/TestWorld.h"

namespace ns {
namespace {

// Compared character for character with ToJson, so field order and number form (2.0, not 2) count.
// A field added, moved or given another default in GameData needs the same change here. The
// damaged-text test also expects exactly this text in the store after a reset.
constexpr const char* kFreshJson =
    R"({"modesUnlocked":[true,true,true,false,false],)"
    R"("modesCompleted":[false,false,false,false,false],"showControlTips":true,"timePlayed":0,)"
    R"("leverActivatedCount":0,"playthroughtsCount":0,"attemptsCount":0,"deathsCount":0,)"
    R"("stepsCount":0,"doorsOpenedCount":0,"gatesClosedCount":0,"pipesBurstedCount":0,)"
    R"("cctvDetectionsCount":0,"nullZonesUsedCount":0,"blinksCount":0,"awUsed":0,"awLooted":0,)"
    R"("batteryLooted":0,"hidesInLocker":0,"elevatorRides":0,"speedrunCounter":[-1,-1,-1,-1,-1],)"
    R"("sensitivity":2.0,"soundEnabled":true,"gameMode":1,"showTargets":false,)"
    R"("textureQuality":1,"fxaaEnabled":true,"vhsEnabled":true,"prevGameVersion":""})";

class GameDataTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::Reset();
    // A fixed version lets the tests tell a first launch, which writes it into prevGameVersion,
    // from a reset after damage, which leaves that field empty.
    Application::SetVersion("1.4.2");
  }
  void TearDown() override {
    GameData::Reset();
    EngineTest::TearDown();
  }
  // Indexing the map adds an empty entry when the key is absent, so a test that expects an empty
  // store must look at values directly.
  std::string Stored(const char* key = GameData::kStoreKey) { return store().values[key]; }
};

TEST_F(GameDataTest, FreshRecordHasTheStoredFormInFieldOrder) {
  EXPECT_EQ(GameData().ToJson(), kFreshJson);
}

TEST_F(GameDataTest, FirstLaunchStoresAFreshRecordWithTheVersion) {
  EXPECT_FALSE(GameData::LoadLocalData());
  EXPECT_TRUE(Log::Contains("Local saved data not found. New save created."));
  ASSERT_TRUE(GameData::data);
  EXPECT_TRUE(GameData::dataLoaded);
  EXPECT_EQ(GameData::data->prevGameVersion, "1.4.2");
  // Built from a default record plus the version, so the expected text follows ToJson when fields
  // are added.
  GameData expected;
  expected.prevGameVersion = "1.4.2";
  EXPECT_EQ(Stored(), expected.ToJson());
  EXPECT_EQ(EventsOf("saved").size(), 1u);
}

TEST_F(GameDataTest, UnreadableStoredTextIsReplacedAndKeptAside) {
  struct Case {
    const char* text;
    bool keptAside;
  };
  // Empty text counts as damaged, but there is nothing to keep aside. The last three are valid
  // JSON and are still refused, because a record has to be an object.
  for (Case c : {Case{"", false}, Case{"{\"timePlayed\":12", true}, Case{"[1,2,3]", true},
                 Case{"42", true}, Case{"null", true}}) {
    SCOPED_TRACE(c.text);
    GameData::Reset();
    store().values.clear();
    Log::StartCapture();
    store().values[GameData::kStoreKey] = c.text;

    EXPECT_FALSE(GameData::LoadLocalData());
    EXPECT_TRUE(Log::Contains("LOCAL DATA CORRUPTED. Resaving new data..."));
    ASSERT_TRUE(GameData::data);
    EXPECT_TRUE(GameData::dataLoaded);
    // The version stays empty; the menu tells this reset from a port by damagedOnLoad.
    EXPECT_EQ(GameData::data->prevGameVersion, "");
    EXPECT_TRUE(GameData::damagedOnLoad);
    EXPECT_EQ(Stored(), kFreshJson);
    ASSERT_EQ(store().kept.size(), c.keptAside ? 1u : 0u);
    if (c.keptAside) {
      EXPECT_EQ(store().kept[0],
                std::make_pair(std::string(GameData::kDamagedKey), std::string(c.text)));
    }
    // The list grows across cases, and the check above wants the exact size, so it is emptied for
    // the next round.
    store().kept.clear();
  }
}

TEST_F(GameDataTest, OldRecordLoadsWithFreshValuesForLaterFields) {
  // modesUnlocked[3] is true here but false in a fresh record, so the check proves it was read.
  // timePlayed is 2^53 + 1; a detour through double would turn it into 9007199254740992. The
  // unknown field at the end must be ignored and not make the load fail.
  store().values[GameData::kStoreKey] =
      R"({"modesUnlocked":[true,true,true,true,false],"timePlayed":9007199254740993,)"
      R"("leverActivatedCount":41,"gameMode":3,"someRetiredField":7})";
  EXPECT_TRUE(GameData::LoadLocalData());
  EXPECT_TRUE(Log::Contains("LOCAL data loaded."));
  const GameData& d = *GameData::data;
  EXPECT_TRUE(d.modesUnlocked[3]);
  EXPECT_EQ(d.timePlayed, 9007199254740993);  // past double precision: must stay exact
  EXPECT_EQ(d.leverActivatedCount, 41);
  EXPECT_EQ(d.gameMode, 3);
  EXPECT_EQ(d.speedrunCounter, (std::array<int64_t, 5>{-1, -1, -1, -1, -1}));
  EXPECT_FLOAT_EQ(d.sensitivity, 2);
  EXPECT_TRUE(d.vhsEnabled);
  EXPECT_EQ(d.prevGameVersion, "");
  EXPECT_EQ(EventsOf("saved").size(), 0u);  // a good record is not rewritten on load
}

TEST_F(GameDataTest, ChangedRecordRoundTrips) {
  GameData d;
  d.modesCompleted = {true, false, true, false, true};
  // 2^40 seconds needs more than 32 bits, so this fails if any step narrows the value.
  d.timePlayed = 1LL << 40;
  d.speedrunCounter = {61, -1, 3725, 0, 360000};
  // The float 0.1 widened to double prints as 0.10000000149011612. The writer has to use the short
  // float form, which the search below looks for.
  d.sensitivity = 0.1f;
  d.soundEnabled = false;
  // The quotes inside the version must be escaped on writing, or the text could not be read back.
  d.prevGameVersion = "1.3 \"beta\"";
  std::string text = d.ToJson();
  EXPECT_NE(text.find("\"sensitivity\":0.1,"), std::string::npos) << text;
  auto back = GameData::FromJson(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToJson(), text);
}

TEST_F(GameDataTest, WronglyTypedValuesKeepFreshValuesAndArraysKeepFiveEntries) {
  // Each misfit falls back alone instead of spoiling the record. deathsCount is 2^32, too large
  // for 32 bits, and 2.5 is refused, not rounded. In modesCompleted the 1 is no bool, so entry 1
  // stays false while entries 0 and 2 are taken. speedrunCounter drops 10 and 11 past the fifth
  // place. A negative count such as -3 is accepted.
  auto d = GameData::FromJson(
      R"({"showControlTips":"yes","deathsCount":4294967296,"attemptsCount":2.5,)"
      R"("sensitivity":"fast","modesCompleted":[true,1,true],)"
      R"("speedrunCounter":[5,6,7,8,9,10,11],"stepsCount":-3,"prevGameVersion":12})");
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->showControlTips);
  EXPECT_EQ(d->deathsCount, 0);
  EXPECT_EQ(d->attemptsCount, 0);
  EXPECT_FLOAT_EQ(d->sensitivity, 2);
  EXPECT_EQ(d->modesCompleted, (std::array<bool, 5>{true, false, true, false, false}));
  EXPECT_EQ(d->speedrunCounter, (std::array<int64_t, 5>{5, 6, 7, 8, 9}));
  EXPECT_EQ(d->stepsCount, -3);
  EXPECT_EQ(d->prevGameVersion, "");
}

// The three calls share one log, so the save counts add up: 1 after the empty cloud text, 2 after
// the cut-off one, and still 2 after the good one.
TEST_F(GameDataTest, CloudTextPaths) {
  store().values[GameData::kStoreKey] = R"({"deathsCount":3})";

  // An object without fields counts as empty, although it would parse as a record full of defaults
  // and wipe the local progress.
  GameData::CloudDataLoaded("{}");
  EXPECT_TRUE(Log::Contains("Cloud data empty. Loading local data..."));
  EXPECT_TRUE(Log::Contains("LOCAL data loaded."));
  EXPECT_EQ(GameData::data->deathsCount, 3);
  // The good local record is written back and offered to the cloud.
  EXPECT_EQ(Log::Count("Local data saved"), 1);

  GameData::CloudDataLoaded("{\"deathsCount\":");
  EXPECT_TRUE(Log::Contains("Cloud data corrupted. Loading local data..."));
  EXPECT_EQ(Log::Count("Local data saved"), 2);

  GameData::CloudDataLoaded(R"({"deathsCount":9})");
  EXPECT_TRUE(Log::Contains("CLOUD data loaded."));
  EXPECT_EQ(GameData::data->deathsCount, 9);
  EXPECT_EQ(Log::Count("Local data saved"), 2);  // the cloud record is not saved at once
}

TEST_F(GameDataTest, CloudFallbackToADamagedLocalTextSavesOnlyOnce) {
  store().values[GameData::kStoreKey] = "garbage";
  // The fallback finds damaged local text, which already stores a fresh record. Writing back after
  // that as well would make the count 2.
  GameData::CloudDataLoaded("");
  EXPECT_TRUE(Log::Contains("Cloud data empty. Loading local data..."));
  EXPECT_EQ(Log::Count("Local data saved"), 1);  // the fresh record's own save
  ASSERT_EQ(store().kept.size(), 1u);
  EXPECT_EQ(store().kept[0].second, "garbage");
}

TEST_F(GameDataTest, SaveWithoutARecordDoesNothing) {
  GameData::SaveData();
  EXPECT_TRUE(store().values.empty());
  EXPECT_FALSE(Log::Contains("Local data saved"));
}

// Takes values like the memory store but fails the flush, so a save may be reported only after
// Flush returns true.
struct FailingStore : MemoryKeyValueStore {
  bool Flush() override { return false; }
};

TEST_F(GameDataTest, AFailedWriteIsNotReportedAsSaved) {
  KeyValueStore::SetCurrent(std::make_unique<FailingStore>());
  // Without a record SaveData returns early and logs neither line, so the failure path would not
  // be reached.
  GameData::data.emplace();
  GameData::SaveData();
  EXPECT_FALSE(Log::Contains("Local data saved"));
  EXPECT_TRUE(Log::Contains("Local data save failed"));
  EXPECT_TRUE(EventsOf("saved").empty());
}

// Adds nothing; it gives the timer tests their own suite name while keeping the record reset.
class GlobalTimerTest : public GameDataTest {};

TEST_F(GlobalTimerTest, CountsRealSecondsWhilePausedAndSkipsWithoutRecord) {
  GameObject::Create("Timer")->AddComponent<GlobalTimer>();
  RunSeconds(1.5f);  // no record yet: nothing to add to, nothing breaks
  GameData::data.emplace();
  // Scaled time stands still from here, so the three seconds can only come from real time. The 1.5
  // seconds run before the record existed are not added later, or the total would be 4.
  Time::timeScale = 0;
  RunSeconds(3.0f);
  EXPECT_EQ(GameData::data->timePlayed, 3);
}

TEST_F(GlobalTimerTest, OneInstanceSurvivesSceneLoadsThatEachBringACopy) {
  // Both scenes create a timer, so each load brings a rival that has to remove itself and leave
  // Instance alone. The stretches add up to 3.1 seconds; the extra 0.1 keeps frame rounding from
  // hiding the third second.
  auto build = [] { GameObject::Create("Timer")->AddComponent<GlobalTimer>(); };
  SceneManager::Register(0, "Menu", build);
  SceneManager::Register(1, "Level", build);
  GameData::data.emplace();
  SceneManager::LoadScene(0);
  RunFrames(1);
  GlobalTimer* first = GlobalTimer::Instance;
  ASSERT_TRUE(first);
  RunSeconds(1.0f);
  SceneManager::LoadScene(1);
  RunSeconds(1.0f);
  SceneManager::LoadScene(0);
  RunSeconds(1.1f);
  EXPECT_EQ(GlobalTimer::Instance, first);
  EXPECT_EQ(GameObject::FindObjectsOfType<GlobalTimer>().size(), 1u);
  EXPECT_EQ(GameData::data->timePlayed, 3);
}

}  // namespace
}  // namespace ns
