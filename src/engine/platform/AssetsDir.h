#pragma once
#include <string>

namespace ns {

// The one place that decides where the game's assets (levels, texts, fonts, input maps) are.
// In order: the folder named by NOSIGNAL_ASSETS_DIR when it is set (an override always wins,
// even a wrong one, so that a typo shows up as "not found" under that path instead of quietly
// reading another tree); an assets folder next to the binary (a moved build: <dir>/assets or
// <dir>/../assets; an installed one: <prefix>/share/nosignal/assets); the source tree the
// binary was built from; and last "assets" under the working folder (the browser's packed
// files are there).
class AssetsDir {
 public:
  static constexpr const char* kOverrideVariable = "NOSIGNAL_ASSETS_DIR";

  // Looked up on every call: tests and scripts change the override while the process runs.
  static std::string Get();

  // The same choice from given inputs (empty means "not known"); a candidate counts only if it
  // holds a levels folder, so that an unrelated "assets" folder is passed over.
  static std::string Resolve(const std::string& overrideDir, const std::string& binaryDir,
                             const std::string& sourceDir);

  // The folder of the running binary, or "" where there is none to read (the browser).
  static std::string BinaryDir();
};

}  // namespace ns
