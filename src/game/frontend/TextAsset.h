#pragma once
#include <memory>
#include <string>

namespace ns {

// A text file of the game's assets folder (tips, update notes).
struct TextAsset {
  std::string name;
  std::string text;

  // Reads assets/<relPath>; none (with a log line) when it cannot be read.
  static std::shared_ptr<TextAsset> Load(const std::string& relPath);
  static std::shared_ptr<TextAsset> FromString(const std::string& name, const std::string& text);
  // The assets folder: $NOSIGNAL_ASSETS_DIR, else ./assets when present, else the source tree's.
  static std::string AssetsDir();
};
using TextAssetPtr = std::shared_ptr<TextAsset>;

}  // namespace ns
