/*
 * Generates the look, sound and door motion of the security camera and the elevator cabin from
 * formulas, without loading a file. Build brings the pieces together: textures feed materials,
 * meshes are laid out around shared cabin and door sizes, sounds are mixed in float and then
 * levelled, and the door clips go into one controller. Only the texture size depends on quality.
 * Get keeps one set for the whole run, using one prepared ahead when there is one and calling
 * Build otherwise.
 */
#include "content/gen/CctvElevatorAssets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/gen/LevelContentPrep.h"
#include "content/gen/ProceduralMeshes.h"
#include "content/gen/ProceduralSounds.h"
#include "content/gen/ProceduralTextures.h"
#include "content/gen/SynthKit.h"

namespace ns::content {
namespace {

constexpr float kTau = 6.28318530718f;
constexpr int kRate = ProceduralSounds::kRate;

MaterialPtr Mat(const std::string& name, TexturePtr tex, Color color,
                Color emission = Color::Black(), const char* shader = "Standard") {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->mainTexture = std::move(tex);
  m->color = color;
  m->emission = emission;
  m->shader = shader;
  // Decided by the tint's alpha alone: the zone colours at 0.28 and 0.45 come out see-through,
  // while alpha inside a texture would not count.
  m->transparent = color.a < 1.f;
  return m;
}

// Brushed steel: fine horizontal streaks over a little large-scale unevenness.
TexturePtr BrushedSteel(int size) {
  auto t = std::make_shared<Texture>();
  t->name = "BrushedSteel";
  t->width = t->height = size;
  t->rgba.resize(size_t(size) * size_t(size) * 4);
  t->freeAfterUpload = true;
  for (int y = 0; y < size; ++y) {
    const float v = float(y) / float(size);
    for (int x = 0; x < size; ++x) {
      const float u = float(x) / float(size);
      // Across the picture u covers 2 noise units while v covers size / 2, which is 64 at size
      // 128, so the noise is stretched sideways into thin lines.
      const float streak = ProceduralTextures::TileNoise(u * 2.f, v * float(size) * 0.5f, 2, 11);
      const float blot = ProceduralTextures::TileNoise(u * 4.f, v * 4.f, 4, 23);
      // Clamped because a value outside 0..1 would not fit the byte it is turned into below.
      const float b = std::clamp(0.62f + 0.16f * streak + 0.12f * blot, 0.f, 1.f);
      uint8_t* p = &t->rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      p[0] = uint8_t(255 * b * 0.95f);
      p[1] = uint8_t(255 * b * 0.97f);
      p[2] = uint8_t(255 * b);
      p[3] = 255;
    }
  }
  return t;
}

// Chequer plate for the cabin floor.
TexturePtr TreadPlate(int size) {
  auto t = std::make_shared<Texture>();
  t->name = "TreadPlate";
  t->width = t->height = size;
  t->rgba.resize(size_t(size) * size_t(size) * 4);
  t->freeAfterUpload = true;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Eight cells each way, 16 pixels wide at size 128; u and v run 0..1 within a cell. Eight
      // being even, the alternating slant carries on across the tile's edge.
      const float u = std::fmod(float(x) / float(size) * 8.f, 1.f),
                  v = std::fmod(float(y) / float(size) * 8.f, 1.f);
      const bool cell = (int(float(x) / float(size) * 8.f) + int(float(y) / float(size) * 8.f)) % 2;
      // A raised bar per cell, alternating its slant.
      const float d = cell ? std::fabs(u - v) : std::fabs(u + v - 1.f);
      // d is 0 on the cell's diagonal, so the bar is the band close to it, cut short at both ends:
      // u = v = 0.5 in an odd cell gives 0.55, u = 0.1 gives the darker 0.32.
      const float b = d < 0.12f && u > 0.2f && u < 0.8f ? 0.55f : 0.32f;
      uint8_t* p = &t->rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      p[0] = p[1] = uint8_t(255 * b);
      p[2] = uint8_t(255 * b * 1.05f);
      p[3] = 255;
    }
  return t;
}

// Both windings, so a see-through shape shows from inside as well as from outside.
void TwoSided(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, b});
}

// A unit cone with its tip at the origin, opening along +z to radius 1 at z = 1. The ring has
// segments + 1 vertices, the last repeating the first, so index i + 2 is valid for the last side
// too: 24 sides use 26 vertices.
MeshPtr Cone(int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "CctvBeam";
  // Brightest at the lens, fading out towards the floor.
  m->vertices.push_back({{0, 0, 0}, {0, 0, -1}, {0.5f, 0}, {1, 1, 1, 1}});
  for (int i = 0; i <= segments; ++i) {
    const float a = kTau * float(i) / float(segments);
    m->vertices.push_back(
        {{std::cos(a), std::sin(a), 1}, {std::cos(a), std::sin(a), 0}, {0, 1}, {1, 1, 1, 0.15f}});
  }
  for (int i = 0; i < segments; ++i) TwoSided(*m, 0, uint32_t(i + 1), uint32_t(i + 2));
  m->RecalculateBounds();
  return m;
}

MeshPtr Disc(int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "CctvZone";
  // A faint middle and a bright rim, so the edge of what the camera sees reads on the carpet.
  m->vertices.push_back({{0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f}, {1, 1, 1, 0.45f}});
  const float rings[3] = {0.82f, 0.92f, 1.f};
  // Zero on the outermost ring makes the bright edge at 0.92 melt into the carpet instead of
  // ending hard.
  const float alpha[3] = {0.6f, 1.f, 0.f};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < segments; ++i) {
      const float a = kTau * float(i) / float(segments);
      m->vertices.push_back({{rings[r] * std::cos(a), 0, rings[r] * std::sin(a)},
                             {0, 1, 0},
                             {0.5f, 0.5f},
                             {1, 1, 1, alpha[r]}});
    }
  // The rings repeat no vertex, so the modulo closes them: with 40 segments at(0, 40) is vertex 1
  // again, and at(2, 39) is 120, the last one.
  auto at = [segments](int ring, int i) { return uint32_t(1 + ring * segments + i % segments); };
  for (int i = 0; i < segments; ++i) {
    TwoSided(*m, 0, at(0, i), at(0, i + 1));
    for (int r = 0; r < 2; ++r) {
      TwoSided(*m, at(r, i), at(r + 1, i), at(r + 1, i + 1));
      TwoSided(*m, at(r, i), at(r + 1, i + 1), at(r, i + 1));
    }
  }
  m->RecalculateBounds();
  return m;
}

// The cabin's inside: back and side walls, floor plate, ceiling, and the inner face of the
// lintel over the doors. Slightly inside the level's own walls so that they cover them.
MeshPtr CabinShell() {
  // Each quad's UV range equals its size, so the steel keeps one scale on faces of different
  // shape. The floor is left to cabinFloorMesh, which takes its own material, and the doorway
  // below the lintel stays open.
  const float h = CctvElevatorAssets::kCabinHalf - 0.015f, H = 2.98f;
  const float top = H - CctvElevatorAssets::kDoorHeight;
  MeshBuilder mb("CabinShell");
  mb.Quad({0, H * 0.5f, -h}, {0, 0, 1}, {1, 0, 0}, {2 * h, H}, {0, 0}, {2 * h, H});
  mb.Quad({-h, H * 0.5f, 0}, {1, 0, 0}, {0, 0, -1}, {2 * h, H}, {0, 0}, {2 * h, H});
  mb.Quad({h, H * 0.5f, 0}, {-1, 0, 0}, {0, 0, 1}, {2 * h, H}, {0, 0}, {2 * h, H});
  mb.Quad({0, H - 0.005f, 0}, {0, -1, 0}, {1, 0, 0}, {2 * h, 2 * h}, {0, 0}, {2 * h, 2 * h});
  mb.Quad({0, CctvElevatorAssets::kDoorHeight + top * 0.5f, CctvElevatorAssets::kDoorZ - 0.04f},
          {0, 0, -1}, {-1, 0, 0}, {2 * h, top}, {0, 0}, {2 * h, top});
  // A handrail along the back wall.
  mb.Box({0, 0.95f, -h + 0.06f}, {1.6f, 0.04f, 0.04f}, 4.f);
  return mb.Finish();
}

// Outside, on the wall face round the opening: jambs, the lintel and a sill.
MeshPtr CabinFrame() {
  const float half = CctvElevatorAssets::kCabinHalf, z = half + 0.03f;
  const float dh = CctvElevatorAssets::kDoorHeight;
  MeshBuilder mb("CabinFrame");
  // The jambs reach from -0.06 to dh + 0.06, where the lintel's lower edge begins, and their outer
  // sides stand 0.14 beyond the cabin, the same as the lintel's ends. Changing one of these sizes
  // alone opens a gap or a step.
  mb.Box({-half - 0.06f, dh * 0.5f, z}, {0.16f, dh + 0.12f, 0.08f}, 2.f);
  mb.Box({half + 0.06f, dh * 0.5f, z}, {0.16f, dh + 0.12f, 0.08f}, 2.f);
  mb.Box({0, dh + 0.06f + (2.99f - dh) * 0.5f, z - 0.02f}, {2 * half + 0.28f, 2.99f - dh, 0.12f},
         2.f);
  mb.Box({0, 0.01f, half - 0.05f}, {2 * half, 0.02f, 0.2f}, 2.f);
  return mb.Finish();
}

// One leaf, origin at its bottom centre.
MeshPtr DoorLeaf() {
  const float w = CctvElevatorAssets::kLeafWidth, dh = CctvElevatorAssets::kDoorHeight;
  // The strip's back, at z 0.025, lies on the leaf's front face, so it stands 0.01 proud. With the
  // origin at the bottom, DoorsClip can place the leaf on the floor with y 0.
  return MeshBuilder("CabinDoorLeaf")
      .Box({0, dh * 0.5f, 0}, {w, dh, 0.05f}, 1.f)
      .Box({0, 1.1f, 0.03f}, {w - 0.1f, 0.03f, 0.01f}, 4.f, MeshBuilder::kAllFaces,
           Color(0.7f, 0.7f, 0.72f))
      .Finish();
}

// --- Sounds ---------------------------------------------------------------------------------

// Mixed in float, handed to the clip once done.
struct Sound {
  std::shared_ptr<AudioClip> c = std::make_shared<AudioClip>();
  std::vector<float> samples;
  Sound(const char* name, float seconds) {
    c->name = name;
    c->sampleRate = kRate;
    c->channels = 1;
    samples.assign(size_t(seconds * float(kRate)), 0.f);
  }
  size_t n() const { return samples.size(); }
  static float t(size_t i) { return float(i) / float(kRate); }
  float& operator[](size_t i) { return samples[i]; }
  // Scales the mix so that its loudest sample equals peak, which lets the synths add parts up
  // without minding the level. Silence is left alone, as it would mean dividing by zero. Use once:
  // the buffer is empty afterwards.
  AudioClipPtr Done(float peak) {
    float m = 0;
    for (float s : samples) m = std::max(m, std::fabs(s));
    if (m > 0)
      for (float& s : samples) s *= peak / m;
    c->SetSamples(samples);
    // Swapping with an empty vector frees the memory, which clear() would keep.
    std::vector<float>().swap(samples);
    return c;
  }
};

using Rng = synth::SaltedNoise<7u>;

// Rises over `in` seconds, holds 1 and falls over the last `out` seconds; 0 outside 0..len. For
// the motor (3.5, 0.04, 0.8), t = 0.02 and t = 3.1 both give 0.5. Both ramps must be longer than
// 0, as they are divisors.
float Fade(float t, float len, float in, float out) {
  return std::clamp(std::min(t / in, (len - t) / out), 0.f, 1.f);
}

// A small servo: a buzzing whine with gear ticks, easing off at the end.
AudioClipPtr CamMotor() {
  const float len = 3.5f;
  Sound k("cctvMotor", len);
  Rng rng(5);
  float lp = 0, phase = 0;
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Sound::t(i);
    const float f = 210.f + 12.f * std::sin(kTau * 0.7f * t);
    // The pitch wobbles between 198 and 222 Hz, so the phase is summed sample by sample; with f *
    // t the wobble would grow as t does.
    phase += f / float(kRate);
    const float saw = 2.f * (phase - std::floor(phase)) - 1.f;
    lp += 0.08f * (rng.Next() - lp);
    // 38 short noise bursts a second, each about 1.6 ms long.
    const float tick = std::fmod(t * 38.f, 1.f) < 0.06f ? rng.Next() * 0.5f : 0.f;
    k[i] = Fade(t, len, 0.04f, 0.8f) * (0.35f * saw + 0.25f * lp + tick * 0.4f);
  }
  return k.Done(0.35f);
}

// The alarm: a hard two-tone warble, a little overdriven.
AudioClipPtr CamAlarm() {
  const float len = 2.4f;
  Sound k("cctvAlarm", len);
  float phase = 0;
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Sound::t(i);
    const float f = std::fmod(t, 0.4f) < 0.2f ? 988.f : 740.f;
    // Summing keeps the wave unbroken when the tone changes every 0.2 s; f * t would jump there
    // and click.
    phase += f / float(kRate);
    const float sq = std::sin(kTau * phase) + 0.35f * std::sin(3 * kTau * phase);
    // tanh flattens the peaks towards a square wave and keeps the value within -1..1.
    k[i] = Fade(t, len, 0.01f, 0.25f) * std::tanh(2.5f * sq);
  }
  return k.Done(0.8f);
}

// Sliding doors: a rumble of rollers in their track and a soft bump at the end.
AudioClipPtr Doors() {
  const float len = 1.4f;
  Sound k("elevatorDoors", len);
  Rng rng(9);
  float lp = 0, lp2 = 0;
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Sound::t(i);
    lp += 0.05f * (rng.Next() - lp);
    lp2 += 0.3f * (lp - lp2);
    const float roll =
        Fade(t, 1.15f, 0.08f, 0.25f) *
        (0.8f * lp2 + 0.25f * std::sin(kTau * 95.f * t) * (0.6f + 0.4f * std::sin(kTau * 7.f * t)));
    // The rollers fade out by 1.15 s, just after the bump starts at 1.12 s, so the thud closes the
    // slide. Its decay leaves about 5% after 0.1 s.
    const float bt = t - 1.12f;
    const float bump = bt > 0 ? std::exp(-bt * 30.f) * std::sin(kTau * 70.f * bt) : 0.f;
    k[i] = roll + 0.9f * bump;
  }
  return k.Done(0.6f);
}

// The ride: a deep motor hum with cable rattle, swelling in and dying away.
AudioClipPtr Ride() {
  const float len = 6.f;
  Sound k("elevatorRide", len);
  Rng rng(13);
  float lp = 0;
  for (size_t i = 0; i < k.n(); ++i) {
    const float t = Sound::t(i);
    // Full from 1.2 s to 4.6 s; speedUp follows it between 0.85 and 1.
    const float env = Fade(t, len, 1.2f, 1.4f);
    const float speedUp = 0.85f + 0.15f * env;
    const float hum = std::sin(kTau * 55.f * speedUp * t) + 0.5f * std::sin(kTau * 110.f * t) +
                      0.2f * std::sin(kTau * 165.f * speedUp * t);
    // So slow a filter leaves little of the noise, hence its gain of 2.5 in the mix.
    lp += 0.02f * (rng.Next() - lp);
    const float rattle = std::fmod(t * 5.3f, 1.f) < 0.03f ? rng.Next() * 0.6f : 0.f;
    k[i] = env * (0.5f * hum + 2.5f * lp + rattle * 0.3f);
  }
  return k.Done(0.55f);
}

// Ding-dong: two soft bells a third apart.
AudioClipPtr Chime() {
  const float len = 2.2f;
  Sound k("elevatorChime", len);
  // Adds one strike to the buffer, so the second bell rings over the tail of the first. The 5 ms
  // attack avoids a click, and the higher partials die sooner, leaving the plain tone.
  auto bell = [&](float at, float f) {
    for (size_t i = 0; i < k.n(); ++i) {
      const float t = Sound::t(i) - at;
      if (t < 0) continue;
      const float e = std::min(t / 0.005f, 1.f) * std::exp(-t * 2.2f);
      k[i] +=
          e * (std::sin(kTau * f * t) + 0.3f * std::sin(kTau * 2.76f * f * t) * std::exp(-t * 6.f) +
               0.15f * std::sin(kTau * 5.4f * f * t) * std::exp(-t * 10.f));
    }
  };
  bell(0.f, 659.25f);
  bell(0.55f, 523.25f);
  return k.Done(0.5f);
}

// --- Door animations ------------------------------------------------------------------------

std::shared_ptr<AnimationClip> DoorsClip(const std::string& name, float fromX, float toX,
                                         float length) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = false;
  // Both leaves get the same travel with x mirrored. Equal fromX and toX, as in the closed clip,
  // give a motionless pose.
  for (int side : {-1, 1}) {
    TransformCurve tc;
    tc.path = side < 0 ? "DoorL" : "DoorR";
    const float z = CctvElevatorAssets::kDoorZ;
    // Eased: the leaves start and stop softly.
    for (int i = 0; i <= 8; ++i) {
      // Smoothstep: u = 0.25 gives e = 0.156, u = 0.5 gives 0.5, and 0 and 1 map to themselves, so
      // the end positions are exact.
      const float u = float(i) / 8.f, e = u * u * (3.f - 2.f * u);
      tc.position.push_back({length * u, {side * (fromX + (toX - fromX) * e), 0, z}});
    }
    c->curves.push_back(tc);
  }
  return c;
}

}  // namespace

// A quality of 0 or below halves the texture side from 128 to 64. One steel texture is shared by
// the materials that use it.
std::shared_ptr<const CctvElevatorAssets> CctvElevatorAssets::Build(int quality) {
  const int k = quality <= 0 ? 2 : 1;
  auto a = std::make_shared<CctvElevatorAssets>();
  const TexturePtr steel = BrushedSteel(128 / k);

  a->camBody = Mat("CctvBody", steel, Color(0.55f, 0.56f, 0.58f));
  a->camLens = Mat("CctvLens", nullptr, Color(0.02f, 0.02f, 0.03f), Color(0.02f, 0.03f, 0.05f));
  a->ledOff = Mat("CctvLedOff", nullptr, Color(0.25f, 0.03f, 0.03f));
  a->ledOn = Mat("CctvLedOn", nullptr, Color(1, 0.1f, 0.08f), Color(1, 0.12f, 0.08f), "Emissive");
  a->zoneNormal =
      Mat("CctvZone", nullptr, Color(0.55f, 0.8f, 1.f, 0.28f), Color(0.1f, 0.16f, 0.2f), "Unlit");
  a->zoneAlarm = Mat("CctvZoneAlarm", nullptr, Color(1.f, 0.08f, 0.05f, 0.45f),
                     Color(0.35f, 0.02f, 0.01f), "Unlit");
  a->beamNormal = Mat("CctvBeam", nullptr, Color(0.6f, 0.82f, 1.f, 0.12f), Color::Black(), "Unlit");
  a->beamAlarm =
      Mat("CctvBeamAlarm", nullptr, Color(1.f, 0.1f, 0.06f, 0.16f), Color::Black(), "Unlit");

  a->cabinWall = Mat("CabinWall", steel, Color(0.78f, 0.78f, 0.8f));
  a->cabinWall->textureScale = {0.5f, 0.5f};
  a->cabinFloor = Mat("CabinFloor", TreadPlate(128 / k), Color(0.8f, 0.8f, 0.82f));
  a->cabinDoor = Mat("CabinDoor", steel, Color(0.62f, 0.63f, 0.66f));
  a->cabinFrame = Mat("CabinFrame", steel, Color(0.36f, 0.36f, 0.38f));
  a->cabinLamp =
      Mat("CabinLamp", nullptr, Color(0.95f, 0.97f, 1.f), Color(0.85f, 0.9f, 1.f), "Emissive");
  a->lampReady = Mat("CabinIndicatorReady", nullptr, Color(0.2f, 1.f, 0.35f),
                     Color(0.15f, 0.9f, 0.3f), "Emissive");
  a->lampBusy = Mat("CabinIndicatorBusy", nullptr, Color(1.f, 0.6f, 0.1f), Color(1.f, 0.55f, 0.1f),
                    "Emissive");
  a->lampOff = Mat("CabinIndicatorOff", nullptr, Color(0.12f, 0.12f, 0.12f));
  a->callPanel = Mat("CabinCallPanel", steel, Color(0.3f, 0.3f, 0.32f));

  a->camMount = MeshBuilder("CctvMount")
                    .Box({0, 0, 0.01f}, {0.14f, 0.2f, 0.02f}, 4.f)
                    .Box({0, 0, 0.12f}, {0.04f, 0.04f, 0.22f}, 4.f)
                    .Finish();
  a->camBodyMesh = MeshBuilder("CctvBodyMesh")
                       .Box({0, 0, 0.02f}, {0.15f, 0.13f, 0.34f}, 4.f)
                       .Box({0, 0.075f, 0.05f}, {0.19f, 0.02f, 0.44f}, 4.f)  // sun hood
                       .Finish();
  a->camLensMesh = MeshBuilder("CctvLens").Box({0, 0, -0.01f}, {0.08f, 0.08f, 0.03f}).Finish();
  a->camLed = MeshBuilder("CctvLed").Box({0, 0, 0}, {0.025f, 0.025f, 0.012f}).Finish();
  a->beam = Cone(24);
  a->zone = Disc(40);

  a->cabinShell = CabinShell();
  a->cabinFloorMesh = MeshBuilder("CabinFloorPlate")
                          .Quad({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1.97f, 1.97f}, {0, 0}, {1, 1})
                          .Finish();
  a->cabinFrameMesh = CabinFrame();
  a->doorLeaf = DoorLeaf();
  a->cabinLampMesh =
      MeshBuilder("CabinLamp").Quad({0, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0.9f, 0.5f}).Finish();
  a->indicator = MeshBuilder("CabinIndicator").Box({0, 0, 0}, {0.3f, 0.1f, 0.03f}).Finish();
  a->callPanelMesh = MeshBuilder("CabinCallPanel")
                         .Box({0, 0, 0.01f}, {0.12f, 0.24f, 0.02f}, 4.f)
                         .Box({0, 0.03f, 0.025f}, {0.04f, 0.04f, 0.015f}, 8.f,
                              MeshBuilder::kAllFaces, Color(1.f, 0.85f, 0.5f))
                         .Finish();

  a->camMotor = CamMotor();
  a->camAlarm = CamAlarm();
  a->doors = Doors();
  a->ride = Ride();
  a->chime = Chime();

  auto ctl = std::make_shared<AnimatorController>();
  // A leaf's origin is at its centre, so half a leaf's width to each side makes the two inner
  // edges meet at x = 0.
  const float closedX = kLeafWidth * 0.5f;
  auto closed = DoorsClip("cabinClosed", closedX, closedX, 0.1f);
  auto open = DoorsClip("Doors_Open", closedX, kLeafOpenX, kDoorsTime);
  open->events.push_back({0.f, "PlaySignal"});  // the chime as the doors part
  auto close = DoorsClip("Doors_Close", kLeafOpenX, closedX, kDoorsTime);
  // Open ends where Close begins, and Close ends in the Closed pose, so they can follow one
  // another without a jump; no transition links them.
  ctl->states.push_back({"Closed", closed, 1});
  ctl->states.push_back({"Doors_Open", open, 1});
  ctl->states.push_back({"Doors_Close", close, 1});
  ctl->defaultState = "Closed";
  a->doorsAnim = ctl;
  return a;
}

const CctvElevatorAssets& CctvElevatorAssets::Get() {
  // A function-local static is initialised once, even with several threads calling. Quality is
  // read at that first call, so a later change does not rebuild the set.
  static const std::shared_ptr<const CctvElevatorAssets> assets = [] {
    const int quality = QualitySettings::GetQualityLevel();
    auto ahead = LevelContentPrep::Take<CctvElevatorAssets>(LevelContentPrep::Part::Cctv, quality);
    return ahead ? ahead : Build(quality);
  }();
  return *assets;
}

}  // namespace ns::content
