/*
 * Collects textures, meshes and a level-pass flag in one process-wide queue, which the renderer
 * reads through queue().
 */
#include "engine/render/RenderWarmup.h"

namespace ns {

RenderWarmup::Queue& RenderWarmup::queue() {
  static Queue q;
  return q;
}

void RenderWarmup::Add(const TexturePtr& texture) {
  if (texture) queue().textures.push_back(texture);
}

void RenderWarmup::Add(const MeshPtr& mesh) {
  if (mesh) queue().meshes.push_back(mesh);
}

void RenderWarmup::Add(const MaterialPtr& material) {
  // A material without a main texture queues nothing.
  if (material) Add(material->mainTexture);
}

void RenderWarmup::RequestLevelPasses() { queue().levelPasses = true; }

}  // namespace ns
