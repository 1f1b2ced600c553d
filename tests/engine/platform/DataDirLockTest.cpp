#include "engine/platform/DataDirLock.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ns {
namespace {

std::string Folder(const std::string& name) {
  auto d = std::filesystem::temp_directory_path() /
           ("nosignal-lock-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::create_directories(d);
  return d.string();
}

TEST(DataDirLockTest, OneHolderPerFolderAndFreeAgainOnceReleased) {
  const std::string a = Folder("a"), b = Folder("b");
  DataDirLock first, second, other;
  EXPECT_EQ(first.Acquire(a), DataDirLock::Result::Locked);
  // flock locks belong to the open file, so a second open in this process stands for a second
  // copy of the game.
  EXPECT_EQ(second.Acquire(a), DataDirLock::Result::Busy);
  EXPECT_EQ(other.Acquire(b), DataDirLock::Result::Locked);  // copies with their own folders
  first.Release();
  EXPECT_EQ(second.Acquire(a), DataDirLock::Result::Locked);
  DataDirLock missing;
  EXPECT_EQ(missing.Acquire(a + "/no/such/folder"), DataDirLock::Result::Unavailable);
  EXPECT_NE(missing.error().find("no/such/folder"), std::string::npos);
}

}  // namespace
}  // namespace ns
