#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace ns {
namespace {

TEST(LogTest, OutsideTextCannotSplitALineOrReachTheTerminal) {
  struct Case {
    std::string text, logged;
  };
  const Case cases[] = {
      {"plain 1.4.2", "plain 1.4.2"},
      {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
      {"\x1b[2J\x1b]0;pwned\x07", "\\x1b[2J\\x1b]0;pwned\\x07"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b"
       "31m C1 CSI",
       "\\u009b31m C1 CSI"},
      {"Привет, ☃ 😀", "Привет, ☃ 😀"},
      {"bad \xff\xfe utf8 \xc3", "bad \\xff\\xfe utf8 \\xc3"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Log::Outside(c.text), c.logged);
    Log::SetStderr(false);
    Log::StartCapture();
    Log::Info("x: " + c.text);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0], "x: " + c.logged);
    Log::StopCapture();
  }
}

TEST(LogTest, OutsideTextIsCutToWholeCharacters) {
  EXPECT_EQ(Log::Outside(std::string(200, 'a')), std::string(200, 'a'));
  EXPECT_EQ(Log::Outside(std::string(201, 'a')), std::string(200, 'a') + "...");
  // Cyrillic letters are two bytes; the cut never halves one.
  std::string ru;
  for (int i = 0; i < 300; ++i) ru += "ж";
  std::string cut = Log::Outside(ru, 10);
  EXPECT_EQ(cut, std::string(ru, 0, 20) + "...");
  // A ten-megabyte text is one short line.
  Log::SetStderr(false);
  Log::StartCapture();
  Log::Info(std::string(10 << 20, 'v'));
  EXPECT_EQ(Log::Captured()[0].size(), Log::kMaxLineChars + 3);
  Log::StopCapture();
}

TEST(LogTest, TheFileIsRotatedOnceItIsFull) {
  const std::string dir = ::testing::TempDir() + "/nosignal-log-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/nosignal.log";
  Log::SetStderr(false);
  ASSERT_TRUE(Log::OpenFile(path, 1000));
  for (int i = 0; i < 25; ++i) Log::Info("line " + std::string(90, char('a' + i)));
  Log::CloseFile();
  // Each pass of 1000 bytes starts a new file; one older file is kept, nothing more.
  EXPECT_LT(std::filesystem::file_size(path), 1000u);
  EXPECT_GE(std::filesystem::file_size(path + ".1"), 1000u);
  EXPECT_FALSE(std::filesystem::exists(path + ".2"));
  std::ifstream last(path);
  std::string first;
  std::getline(last, first);
  EXPECT_EQ(first, "line " + std::string(90, 'w'));
  // A file left full by an earlier run is rotated before this one writes.
  ASSERT_TRUE(Log::OpenFile(path + ".1", 1000));
  Log::Info("fresh");
  Log::CloseFile();
  EXPECT_EQ(std::filesystem::file_size(path + ".1"), 6u);
}

}  // namespace
}  // namespace ns
