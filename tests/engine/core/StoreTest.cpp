/*
 * Checks that the file-backed store keeps its values across instances, survives failed writes and
 * sets damaged files aside, and that Application filters links and reads language and folders from
 * the environment. The store tests work in a folder made by TempDir; where it matters that a value
 * reached the disk, a second FileKeyValueStore on the same path reads it back, since the first
 * could answer from memory. The Application tests change state of the whole process, such as
 * environment variables and overrides, so each sets up what it depends on before it checks.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// The process id and test name keep parallel runs apart, and remove_all drops leftovers of an
// earlier run that had the same id. Call it once per test: a second call would wipe the folder
// again. It needs a running test, because current_test_info() is null outside one.
std::string TempDir() {
  auto d = std::filesystem::temp_directory_path() /
           ("nosignal-store-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d.string();
}

TEST(StoreTest, FileStoreKeepsValuesAcrossInstances) {
  std::string path = TempDir() + "/store.json";
  {
    // The block ends this instance before the next one opens the path, so the values checked below
    // can only come from the file.
    FileKeyValueStore s(path);
    s.Set("GAME_DATA", "{\"a\":1}");
    s.Set("WINDOW", "1280x720");
  }
  FileKeyValueStore again(path);
  EXPECT_EQ(again.Get("GAME_DATA").value_or(""), "{\"a\":1}");
  EXPECT_EQ(again.Get("WINDOW").value_or(""), "1280x720");
  EXPECT_FALSE(again.Has("missing"));
}

TEST(StoreTest, InterruptedWriteLeavesTheOldValueReadable) {
  std::string path = TempDir() + "/store.json";
  // Both failure points must end alike, with the old value on disk and no .tmp file beside it.
  for (auto fail : {FileKeyValueStore::FailAt::Write, FileKeyValueStore::FailAt::Rename}) {
    {
      FileKeyValueStore s(path);
      s.Set("GAME_DATA", "old");
      // Armed after "old" is stored, so the failure hits the second Set and not the first.
      s.failNextWrite = fail;
      s.Set("GAME_DATA", "new");
    }
    // The first store was destroyed with its change still unwritten; expecting "old" here means
    // its destruction must not write "new" either.
    FileKeyValueStore reread(path);
    EXPECT_EQ(reread.Get("GAME_DATA").value_or(""), "old");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
}

TEST(StoreTest, FlushRetriesAFailedWriteAndIsFreeWhenNothingIsPending) {
  std::string path = TempDir() + "/store.json";
  FileKeyValueStore s(path);
  s.Set("GAME_DATA", "old");
  s.failNextWrite = FileKeyValueStore::FailAt::Write;
  s.Set("GAME_DATA", "new");
  EXPECT_EQ(FileKeyValueStore(path).Get("GAME_DATA").value_or(""), "old");
  // Nothing clears failNextWrite by hand, so this also shows that the failure covers a single
  // write.
  EXPECT_TRUE(s.Flush()) << "the pending change is written on the next flush";
  EXPECT_EQ(FileKeyValueStore(path).Get("GAME_DATA").value_or(""), "new");
  // With nothing pending, Flush still reports success but must leave the file alone; the unchanged
  // modification time shows that.
  auto before = std::filesystem::last_write_time(path);
  EXPECT_TRUE(s.Flush());
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

// directory_iterator gives no fixed order, so the names are sorted; callers take front() and
// back() as the oldest and newest copy, which holds only while the names sort by age. rfind with
// position 0 matches at the start alone.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened reads
// as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StoreTest, EveryUnreadableFileIsKeptUnderItsOwnNameAndTheNewestFiveStay) {
  std::string dir = TempDir();
  std::string path = dir + "/store.json";
  Log::SetStderr(false);
  for (int i = 0; i < 7; ++i) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens the path. It also overwrites the good file left by the previous round.
    std::ofstream(path) << "{not json " << i;
    FileKeyValueStore s(path);
    EXPECT_FALSE(s.Has("GAME_DATA"));
    // A damaged file that could be set aside is no lasting problem: the store starts without
    // values and writes normally. Contrast the folder case below, where problem() stays set.
    EXPECT_TRUE(s.problem().empty());
    s.Set("k", "v");
    EXPECT_EQ(FileKeyValueStore(path).Get("k").value_or(""), "v");
    auto copies = FilesStartingWith(dir, "store.json.unreadable-");
    // The count grows by one a round up to the limit: i = 0 gives min(1, 5) = 1, and i = 6 gives
    // min(7, 5) = 5.
    ASSERT_EQ(copies.size(), size_t(std::min(i + 1, FileKeyValueStore::kKeptCopies)));
    EXPECT_EQ(ReadFile(dir + "/" + copies.back()), "{not json " + std::to_string(i));
  }
  // The two oldest went; the newest five are 2..6.
  EXPECT_EQ(ReadFile(dir + "/" + FilesStartingWith(dir, "store.json.unreadable-").front()),
            "{not json 2");
}

TEST(StoreTest, AFileThatExistsButCannotBeReadIsNeverWritten) {
  std::string dir = TempDir();
  std::string path = dir + "/store.json";
  // A folder where the file should be: opening works, reading does not (as an I/O error).
  std::filesystem::create_directories(path + "/inside");
  Log::SetStderr(false);
  Log::StartCapture();
  FileKeyValueStore s(path);
  EXPECT_FALSE(s.problem().empty());
  s.Set("GAME_DATA", "fresh");
  // The value set above is still unwritten, and Flush has to say so by returning false instead of
  // hiding it.
  EXPECT_FALSE(s.Flush());
  EXPECT_EQ(s.Get("GAME_DATA").value_or(""), "fresh");  // the run goes on in memory
  EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  bool said = false;
  for (const std::string& line : Log::Captured())
    said = said || line.find("cannot be read") != std::string::npos;
  EXPECT_TRUE(said);
  Log::StopCapture();
}

TEST(StoreTest, ValuesThatAreNotTextAreKeptAsideAndReadAsEmpty) {
  std::string dir = TempDir();
  std::string path = dir + "/store.json";
  // One object, one number under a key that looks like a path, and one proper string: only the
  // string may load as it is.
  std::ofstream(path) << R"({"GAME_DATA":{"timePlayed":5},"../../evil":7,"WINDOW":"1280x720"})";
  Log::SetStderr(false);
  FileKeyValueStore s(path);
  EXPECT_EQ(s.Get("WINDOW").value_or(""), "1280x720");
  // The fallback differs from the expected value, so a key that was dropped altogether would fail
  // here.
  EXPECT_EQ(s.Get("GAME_DATA").value_or("?"), "");
  auto kept = FilesStartingWith(dir, "store.json.GAME_DATA_DAMAGED-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadFile(dir + "/" + kept[0]), R"({"timePlayed":5})");
  // A key from the file never leaves the folder as part of a name.
  EXPECT_EQ(FilesStartingWith(dir, "store.json.______evil_DAMAGED-").size(), 1u);
}

TEST(ApplicationTest, OnlyHttpLinksOpenAndNeverThroughAShell) {
  // Static, so the lambda reaches it without a capture. It would outlive a repeated run in the
  // same process, hence the clear.
  static std::vector<std::string> opened;
  opened.clear();
  Application::SetUrlOpener([](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  Log::SetStderr(false);
  Log::StartCapture();
  EXPECT_TRUE(Application::OpenURL("https://example.org/games"));
  EXPECT_TRUE(Application::OpenURL("HTTP://example.org"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "http://",
                          "ftp://x", "https://x\n; rm -rf ~", ""})
    EXPECT_FALSE(Application::OpenURL(bad)) << bad;
  // Only the two accepted links reached the opener; each of the seven refused ones left a log line
  // instead.
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(Log::Count("Refused to open a link that is not http or https"), 7);
  Application::Reset();
}

TEST(ApplicationTest, LanguageFromLocaleVariablesInOrder) {
  Application::Reset();
  ::setenv("LC_ALL", "", 1);
  ::setenv("LC_MESSAGES", "uk_UA.UTF-8", 1);
  ::setenv("LANG", "en_US.UTF-8", 1);
  // LC_MESSAGES wins over LANG, and "uk_UA.UTF-8" is cut down to its language part.
  EXPECT_EQ(Application::systemLanguage(), "uk");
  ::setenv("LC_ALL", "be_BY", 1);
  // LC_ALL now outranks LC_MESSAGES, which is still set to Ukrainian.
  EXPECT_EQ(Application::systemLanguage(), "be");
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "C", 1);
  // "C" names no language, so English is the fallback.
  EXPECT_EQ(Application::systemLanguage(), "en");
  Application::SetSystemLanguage("ru");
  EXPECT_EQ(Application::systemLanguage(), "ru");
  Application::Reset();
}

TEST(ApplicationTest, RelativeXdgFoldersAreIgnored) {
  Application::SetDataDirOverride("");
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_DATA_HOME", "relative/dir", 1);
  // The relative value is passed over and the default below HOME is used.
  EXPECT_EQ(Application::dataDir(), "/home/player/.local/share/nosignal");
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(Application::dataDir(), "/data/nosignal");
  ::setenv("XDG_STATE_HOME", "/state", 1);
  EXPECT_EQ(Application::logDir(), "/state/nosignal");
  Application::SetDataDirOverride("/tmp/x");
  // An override is returned as given, without the "nosignal" folder that the XDG paths get.
  EXPECT_EQ(Application::dataDir(), "/tmp/x");
  Application::SetDataDirOverride("");
}

}  // namespace
}  // namespace ns::test
