/*
 * Checks that player settings survive being saved and loaded and that a bad file never stops the
 * game from starting with usable values. GameSettings::current() is the shared copy: Save writes
 * it to the current SettingsStore, and Load replaces it and passes the values on to the display,
 * comfort and audio settings. Some tests use a real file in a temporary folder, others a memory
 * store whose text or write failures they control. A store must be installed before Load or Save
 * is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/platform/DisplaySettings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/ComfortSettings.h"
#include "engine/render/Render.h"
#include "game/core/GameSettings.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

namespace fs = std::filesystem;

class GameSettingsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Process id and test name keep parallel runs out of each other's folder. It is removed first
    // in case an earlier run with the same name left files behind, and it is not created here,
    // which the first-launch test depends on.
    dir_ = fs::temp_directory_path() /
           ("nosignal-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    // The file store points into the folder, so it is dropped before the folder is deleted.
    SettingsStore::SetCurrent(nullptr);
    fs::remove_all(dir_);
    EngineTest::TearDown();
  }
  std::string Path() const { return (dir_ / "settings.json").string(); }
  // A missing file and an empty one both give an empty string; use fs::exists to tell them apart.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Logged(const std::string& part) const {
    for (const std::string& l : Log::Captured())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Builds a new object on each call, so the expected value stays independent of current(), which
  // Load overwrites. The bindings are checked as they are made, because a refused one would leave
  // the default and weaken the later comparison.
  static GameSettings Changed() {
    GameSettings s;
    s.fieldOfView = 87;
    s.brightness = 1.25f;
    s.renderScale = 0.75f;
    s.frameCap = 0;
    s.vsync = false;
    s.masterVolume = 0.4f;
    s.subtitles = false;
    s.subtitleSize = 64;
    s.reduceFlashing = true;
    s.headBob = 0.2f;
    s.cameraShake = 0;
    s.flashingWarningShown = true;
    s.invertLook = true;
    s.toggleRun = true;
    EXPECT_TRUE(s.bindings.Bind(PlayerAction::Run, 1, InputBinding::Key(KeyCode::LeftControl)).ok);
    EXPECT_TRUE(s.bindings.Bind(PlayerAction::Scanner, 1, InputBinding::Mouse(1)).ok);
    EXPECT_TRUE(s.bindings.Bind(PlayerAction::Pause, 2, InputBinding::Pad(PadButton::Guide)).ok);
    // A slot emptied on purpose has to come back empty, whereas a slot the file leaves out gets
    // its default. The file must keep the two apart.
    s.bindings.Clear(PlayerAction::Interact, 1);
    return s;
  }
  fs::path dir_;
};

TEST_F(GameSettingsTest, EverySettingSurvivesTheFileAndComesBackApplied) {
  SettingsStore::SetCurrent(std::make_unique<FileSettingsStore>(Path()));
  GameSettings::current() = Changed();
  ASSERT_TRUE(GameSettings::Save());
  // Named keys a player can read and edit; the file holds nothing of the saved record.
  const std::string text = Read(Path());
  for (const char* key : {"\"fieldOfView\": 87", "\"frameCap\": 0", "\"reduceFlashing\": true",
                          "\"run\": [", "\"LeftControl\"", "\"MouseRight\"", "\"PadGuide\""})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  EXPECT_EQ(text.find("GAME_DATA"), std::string::npos);

  // Pushes the defaults into the static engine settings, so the values checked after Load can only
  // come from the file. The new store object also rules out text remembered by the old one.
  GameSettings::current() = GameSettings();
  GameSettings::Apply();
  SettingsStore::SetCurrent(std::make_unique<FileSettingsStore>(Path()));
  GameSettings::Load();
  EXPECT_EQ(GameSettings::current(), Changed());
  EXPECT_TRUE(ComfortSettings::reduceFlashing);
  EXPECT_FLOAT_EQ(ComfortSettings::headBob, 0.2f);
  // A stored 0 means no limit and has to be turned into the display's own value for that.
  EXPECT_EQ(DisplaySettings::frameCap, DisplaySettings::kUncapped);
  EXPECT_FALSE(DisplaySettings::vsync);
  EXPECT_FLOAT_EQ(AudioMix::masterGain, 0.4f);
  EXPECT_TRUE(Logged("Settings loaded from " + Path()));
}

TEST_F(GameSettingsTest, RenderScaleZeroLeavesTheChoiceToTheWindowSize) {
  auto mem = std::make_unique<MemorySettingsStore>();
  mem->text = R"({"renderScale": 0.8})";
  // The store is owned by SettingsStore after the move; this pointer stays valid while it is
  // installed and lets the test swap the text between loads.
  MemorySettingsStore* raw = mem.get();
  SettingsStore::SetCurrent(std::move(mem));
  GameSettings::Load();
  EXPECT_FLOAT_EQ(QualitySettings::renderScale, 0.8f);
  // Zero is a real choice and must replace the 0.8 from the first load, not be taken for a missing
  // value.
  raw->text = R"({"renderScale": 0})";
  GameSettings::Load();
  EXPECT_FLOAT_EQ(GameSettings::current().renderScale, 0);
  EXPECT_FLOAT_EQ(QualitySettings::renderScale, 0);
  EXPECT_EQ(GameSettings().renderScale, 0) << "the stock choice";
}

TEST_F(GameSettingsTest, AFirstLaunchUsesTheDefaultsAndWritesNothingUntilAChange) {
  SettingsStore::SetCurrent(std::make_unique<FileSettingsStore>(Path()));
  GameSettings::Load();
  EXPECT_EQ(GameSettings::current(), GameSettings());
  // Loading must not create the file. No file is also a different case from an unreadable one:
  // nothing is set aside, and the log says so.
  EXPECT_FALSE(fs::exists(Path()));
  EXPECT_TRUE(Logged("none stored yet"));
}

TEST_F(GameSettingsTest, AnUnreadableFileIsKeptAsideAndTheDefaultsAreUsed) {
  // Empty text is kept aside too, unlike in the game record. The last case is well-formed but
  // nested 5000 deep, so reading it must fail cleanly and not use up the stack.
  const std::string cases[] = {"", "{\"fieldOfView\": 80", "[1, 2, 3]", "\"text\"",
                               std::string(5000, '[') + std::string(5000, ']')};
  for (const std::string& bad : cases) {
    SCOPED_TRACE(bad.substr(0, 30));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(Path()) << bad;
    SettingsStore::SetCurrent(std::make_unique<FileSettingsStore>(Path()));
    // Starts from changed values, so a failed load has to bring the defaults back and not just
    // leave current() as it was.
    GameSettings::current() = Changed();
    GameSettings::Load();
    EXPECT_EQ(GameSettings::current(), GameSettings());
    EXPECT_TRUE(Logged("are unreadable; the defaults are used and the text was kept aside"));
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("settings.json.unreadable-", 0) == 0) {
        ++kept;
        EXPECT_EQ(Read(e.path()), bad) << "kept as it was";
      }
    EXPECT_EQ(kept, 1);
    // The next change writes a good file beside the kept one.
    GameSettings::current().fieldOfView = 70;
    ASSERT_TRUE(GameSettings::Save());
    std::vector<std::string> problems;
    GameSettings back;
    EXPECT_TRUE(GameSettings::FromJson(Read(Path()), back, problems));
    EXPECT_FLOAT_EQ(back.fieldOfView, 70);
  }
}

TEST_F(GameSettingsTest, APartialOrOddFileKeepsWhatFitsAndNamesWhatDoesNot) {
  auto mem = std::make_unique<MemorySettingsStore>();
  // Each entry is judged alone. renderScale 3 and frameCap 45 are numbers but not accepted ones, 1
  // is no bool and null no number. Bindings are judged slot by slot: interact takes F but falls
  // back for the unknown key next to it, and scanner may not use Escape. hideTips gives a plain
  // text where the others give a list and is named in the log.
  mem->text = R"({"fieldOfView": 90, "brightness": "bright", "renderScale": 3, "frameCap": 45,
    "vsync": 1, "subtitleSize": 40, "headBob": null, "someday": true,
    "bindings": {"run": ["LeftControl"], "interact": ["F", "NoSuchKey", "PadA"],
                 "scanner": ["Escape"], "hideTips": "T"}})";
  MemorySettingsStore* store = mem.get();
  SettingsStore::SetCurrent(std::move(mem));
  GameSettings::Load();
  const GameSettings& s = GameSettings::current();
  const GameSettings d;
  EXPECT_FLOAT_EQ(s.fieldOfView, 90);
  EXPECT_FLOAT_EQ(s.subtitleSize, 40);
  EXPECT_FLOAT_EQ(s.brightness, d.brightness);
  EXPECT_FLOAT_EQ(s.renderScale, d.renderScale);
  EXPECT_EQ(s.frameCap, d.frameCap);
  EXPECT_EQ(s.vsync, d.vsync);
  EXPECT_FLOAT_EQ(s.headBob, d.headBob);
  const ControlBindings& b = s.bindings;
  EXPECT_EQ(b.Get(PlayerAction::Run, 0), InputBinding::Key(KeyCode::LeftControl));
  EXPECT_EQ(b.Get(PlayerAction::Run, 2), InputBinding::Pad(PadButton::LeftBumper))
      << "a slot the file leaves out keeps its default";
  EXPECT_EQ(b.Get(PlayerAction::Interact, 0), InputBinding::Key(KeyCode::F));
  EXPECT_EQ(b.Get(PlayerAction::Interact, 1), InputBinding::Mouse(0)) << "unknown: default";
  EXPECT_EQ(b.Get(PlayerAction::Scanner, 0), InputBinding::Key(KeyCode::X)) << "Escape is kept";
  EXPECT_EQ(b.Get(PlayerAction::HideTips, 0), InputBinding::Key(KeyCode::T));
  // A player who edits the file by hand can only find a slip through the log, so each refused
  // entry must appear there by name.
  for (const char* named :
       {"\"brightness\"", "\"renderScale\"", "\"frameCap\"", "\"vsync\"", "\"headBob\"",
        "\"interact\" = \"NoSuchKey\"", "\"scanner\"", "\"hideTips\""})
    EXPECT_TRUE(Logged(named)) << named;
  EXPECT_TRUE(store->kept.empty()) << "a readable file is not set aside";
}

TEST_F(GameSettingsTest, AStoreThatCannotWriteLeavesTheRunGoingWithALogLine) {
  auto mem = std::make_unique<MemorySettingsStore>();
  // A failed save returns false and leaves current() alone, so the player's change lasts for this
  // run. The log line names the store, which is "memory" here and the path for a file.
  mem->failWrites = true;
  SettingsStore::SetCurrent(std::move(mem));
  GameSettings::current().fieldOfView = 75;
  EXPECT_FALSE(GameSettings::Save());
  EXPECT_TRUE(Logged("Settings could not be saved to memory"));
  EXPECT_FLOAT_EQ(GameSettings::current().fieldOfView, 75);
}

}  // namespace
}  // namespace ns::test
