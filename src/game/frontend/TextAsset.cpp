/*
 * Builds text assets from a file under the assets folder or from a string in memory; either way
 * the caller shares ownership of the result.
 */
#include "game/frontend/TextAsset.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/AssetsDir.h"

namespace ns {

std::string TextAsset::AssetsDir() { return ns::AssetsDir::Get(); }

std::shared_ptr<TextAsset> TextAsset::Load(const std::string& relPath) {
  std::string path = AssetsDir() + "/" + relPath;
  // Binary mode keeps the bytes as stored, so carriage returns can reach the text and its reader
  // must cope with them.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Warning("Text asset not found: " + path);
    return nullptr;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  auto a = std::make_shared<TextAsset>();
  a->name = relPath;
  a->text = ss.str();
  return a;
}

std::shared_ptr<TextAsset> TextAsset::FromString(const std::string& name, const std::string& text) {
  auto a = std::make_shared<TextAsset>();
  a->name = name;
  a->text = text;
  return a;
}

}  // namespace ns
