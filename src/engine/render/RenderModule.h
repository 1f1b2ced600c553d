#pragma once
#include "engine/core/ComponentRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Render.h"

namespace ns::render {

// What the render module keeps between frames; emptied when the engine resets the world.
ComponentRegistry<Camera>& Cameras();
ComponentRegistry<MeshRenderer>& Renderers();
ComponentRegistry<Light>& Lights();
ComponentRegistry<Outline>& Outlines();
ComponentRegistry<ParticleSystem>& Particles();
// Transparent unlit, shared by particle systems that have no material of their own.
MaterialPtr DefaultParticleMaterial();
void EnsureModule();

}  // namespace ns::render
