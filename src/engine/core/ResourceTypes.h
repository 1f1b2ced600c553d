#pragma once
#include <memory>

namespace ns {

// The shared resources by handle, for modules that pass them along without looking inside (the
// interface holds sprites and glyph atlases; the renderer defines and draws them).
struct Mesh;
struct Texture;
struct Material;
using MeshPtr = std::shared_ptr<Mesh>;
using TexturePtr = std::shared_ptr<Texture>;
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace ns
