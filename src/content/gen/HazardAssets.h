#pragma once
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/render/Render.h"

namespace ns::content {

// The looks and sounds of the shadow and the hazard zones, made once per run.
struct HazardAssets {
  // The shadow: a thin, featureless figure, feet on the floor at the origin, facing +Z.
  MeshPtr shadowBody;
  MaterialPtr shadow, shadowWisp;
  // Ceiling pipes: a run is one unit-length segment along +Z scaled to its length.
  MeshPtr pipeSegment, flange, bracket, burstStub;
  MaterialPtr pipe, pipeRust;
  // Particles: the burst's smoke (tinted per pipe), the gas hanging in a zone, the null zone's
  // specks and murk, the teleporter's motes.
  MaterialPtr smoke, haze, nullSpeck, nullMurk, portalMote;
  // The teleporter's patch of snow on the floor, a few frames that take turns.
  MeshPtr portalQuad;
  MaterialPtr portal;
  std::vector<TexturePtr> portalFrames;
  AudioClipPtr hiss, burst, cough, nullZone, portalHum;

  static constexpr float kPipeRadius = 0.085f;
  static constexpr float kShadowHeight = 1.92f;

  static const HazardAssets& Get();

  // Meshes and pictures (HazardAssets.cpp).
  static MeshPtr ShadowMesh();
  static MeshPtr Cylinder(const char* name, float radius, float length, int segments);
  static TexturePtr PortalTexture(int size, uint32_t seed);
  // Sounds (HazardSounds.cpp). Loops end where they begin.
  static AudioClipPtr HissSound();       // gas escaping a split pipe, loops
  static AudioClipPtr BurstSound();      // a clank and a rush of gas
  static AudioClipPtr CoughSound();      // a dry, choking cough
  static AudioClipPtr NullZoneSound();   // the tape warbling and a far whisper
  static AudioClipPtr PortalHumSound();  // crackling static over a low buzz, loops
};

}  // namespace ns::content
