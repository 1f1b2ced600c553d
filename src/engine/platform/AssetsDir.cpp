/*
 * Picks the assets folder by trying candidates in a fixed order, with Get feeding the environment,
 * the binary's folder and the build's source path into Resolve.
 */
#include "engine/platform/AssetsDir.h"

#include <cstdlib>
#include <filesystem>

namespace ns {

namespace {

bool HoldsAssets(const std::filesystem::path& dir) {
  // With an error code, a missing or unreadable folder counts as no match and does not throw.
  std::error_code ec;
  return std::filesystem::is_directory(dir / "levels", ec);
}

}  // namespace

std::string AssetsDir::Resolve(const std::string& overrideDir, const std::string& binaryDir,
                               const std::string& sourceDir) {
  if (!overrideDir.empty()) return overrideDir;
  if (!binaryDir.empty()) {
    const std::filesystem::path bin(binaryDir);
    // For /opt/game/bin this tries /opt/game/bin/assets, /opt/game/assets, then
    // /opt/game/share/nosignal/assets.
    for (const auto& c : {bin / "assets", bin.parent_path() / "assets",
                          bin.parent_path() / "share" / "nosignal" / "assets"})
      if (HoldsAssets(c)) return c.string();
  }
  // Built for the browser the source tree is "": its packed files sit at /assets.
  if (const std::string src = sourceDir + "/assets"; HoldsAssets(src)) return src;
  // Returned unchecked, so a missing folder only shows when a file is opened.
  return "assets";
}

std::string AssetsDir::BinaryDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string AssetsDir::Get() {
  const char* env = std::getenv(kOverrideVariable);
#ifdef NOSIGNAL_SOURCE_DIR
  const std::string source = NOSIGNAL_SOURCE_DIR;
#else
  const std::string source;
#endif
  return Resolve(env ? env : "", BinaryDir(), source);
}

}  // namespace ns
