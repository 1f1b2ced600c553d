#pragma once
#include <deque>

#include "engine/render/Render.h"

namespace ns {

// What a scene about to open will draw, handed to the renderer ahead of it: the renderer makes
// the GPU copies a few at a time while the current scene still shows, so that the new scene's
// first frame does not wait for them. Kept on the main thread.
class RenderWarmup {
 public:
  static void Add(const TexturePtr& texture);
  static void Add(const MeshPtr& mesh);
  // Its main texture.
  static void Add(const MaterialPtr& material);
  // The next scene is a level: the image-pass variants it draws with are built as well.
  static void RequestLevelPasses();

  // The renderer's side.
  struct Queue {
    // In the order given: what the new scene shows first goes first.
    std::deque<TexturePtr> textures;
    std::deque<MeshPtr> meshes;
    bool levelPasses = false;
    bool empty() const { return textures.empty() && meshes.empty() && !levelPasses; }
  };
  static Queue& queue();
};

}  // namespace ns
