#include "engine/platform/AssetsDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace ns {
namespace {

namespace fs = std::filesystem;

// A scratch tree with an installed layout, a moved build and a source tree side by side.
class AssetsDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("nosignal-assets-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "src");
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Make(const fs::path& rel) {
    fs::create_directories(root_ / rel / "levels");
    return (root_ / rel).string();
  }
  std::string At(const fs::path& rel) const { return (root_ / rel).string(); }
  fs::path root_;
};

TEST_F(AssetsDirTest, OverrideThenBesideTheBinaryThenTheSourceTreeThenTheWorkingFolder) {
  const std::string bin = At("bin"), src = At("src");
  EXPECT_EQ(AssetsDir::Resolve("", bin, src), "assets");  // nothing anywhere
  const std::string source = Make("src/assets");
  EXPECT_EQ(AssetsDir::Resolve("", bin, src), source);
  EXPECT_EQ(AssetsDir::Resolve("", "", src), source);  // no binary folder to read
  const std::string installed = Make("share/nosignal/assets");
  EXPECT_EQ(AssetsDir::Resolve("", bin, src), installed);
  const std::string portable = Make("assets");  // <root>/bin/nosignal with <root>/assets
  EXPECT_EQ(AssetsDir::Resolve("", bin, src), portable);
  const std::string moved = Make("bin/assets");
  EXPECT_EQ(AssetsDir::Resolve("", bin, src), moved);
  // An override wins even when it does not exist, so that its mistakes are seen.
  EXPECT_EQ(AssetsDir::Resolve("/no/such/place", bin, src), "/no/such/place");
}

TEST_F(AssetsDirTest, AFolderWithoutLevelsIsNotTakenForTheAssets) {
  fs::create_directories(root_ / "bin" / "assets" / "textures");  // someone else's assets
  const std::string source = Make("src/assets");
  EXPECT_EQ(AssetsDir::Resolve("", At("bin"), At("src")), source);
}

TEST_F(AssetsDirTest, TheOverrideVariableIsReadOnEveryCall) {
  const std::string dir = Make("elsewhere");
  setenv(AssetsDir::kOverrideVariable, dir.c_str(), 1);
  EXPECT_EQ(AssetsDir::Get(), dir);
  unsetenv(AssetsDir::kOverrideVariable);
  EXPECT_NE(AssetsDir::Get(), dir);
  EXPECT_TRUE(fs::is_directory(AssetsDir::Get() + "/levels"));  // this tree's own
}

}  // namespace
}  // namespace ns
