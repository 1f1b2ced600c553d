/*
 * Generates the materials, meshes, sounds and animator controllers that the level builder hands
 * out. Build makes a complete set for one quality level. Get keeps a single set for the whole run,
 * taking one prepared in advance if there is one and building it on the spot otherwise. The set is
 * const, but the materials it points to can still be changed, and such a change carries over to
 * the next load.
 */
#include "content/level/LevelAssets.h"

#include "content/gen/LevelContentPrep.h"
#include "content/gen/ProceduralMeshes.h"
#include "content/gen/ProceduralSounds.h"
#include "content/gen/ProceduralTextures.h"

namespace ns::content {
namespace {

// Without a texture the material shows its plain colour, and the default black emission means no
// glow of its own.
MaterialPtr Mat(const std::string& name, TexturePtr tex, Color color = Color::White(),
                Color emission = Color::Black()) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->mainTexture = std::move(tex);
  m->color = color;
  m->emission = emission;
  return m;
}

}  // namespace

std::shared_ptr<const LevelAssets> LevelAssets::Build(int quality) {
  // At quality 0 a size of 256 becomes 128 and 128 becomes 64. Textures requested at a fixed 64
  // are not divided.
  const int k = quality <= 0 ? 2 : 1;  // the low setting halves every texture
  auto a = std::make_shared<LevelAssets>();
  a->wall = Mat("Wallpaper", ProceduralTextures::Wallpaper(256 / k));
  a->pillar = Mat("Concrete", ProceduralTextures::Concrete(128 / k));
  a->carpet = Mat("Carpet", ProceduralTextures::Carpet(256 / k));
  a->ceiling = Mat("CeilingTile", ProceduralTextures::CeilingTile(128 / k));
  const TexturePtr panel = ProceduralTextures::FluorescentPanel(64);
  // Steady lamps draw with this very object, so changing its emission dims them together. A
  // stuttering lamp takes a copy, with this emission as its full glow. The dead panel shares the
  // picture but gets a darker colour and no emission.
  a->lampOn = Mat("LampOn", panel, Color::White(), Color(1.f, 0.97f, 0.85f));
  a->lampDead = Mat("LampDead", panel, Color(0.35f, 0.35f, 0.33f));
  a->lever = Mat("LeverMetal", ProceduralTextures::LeverMetal(64));
  a->leverMark = Mat("LeverMark", nullptr, Color(1, 0.15f, 0.1f), Color(0.9f, 0.1f, 0.05f));
  a->exitDoor = Mat("ExitDoor", ProceduralTextures::ExitDoor(256 / k), Color::White(),
                    Color(0.08f, 0.25f, 0.1f));
  a->exitFrame = Mat("ExitFrame", ProceduralTextures::Concrete(64), Color(0.6f, 0.6f, 0.6f));
  a->exitMark = Mat("ExitMark", nullptr, Color(0.2f, 1, 0.3f), Color(0.2f, 1, 0.3f));
  a->cabinet = Mat("CabinetMetal", ProceduralTextures::CabinetMetal(128 / k));
  a->smilerBody = Mat("SmilerBody", nullptr, Color(0.02f, 0.02f, 0.025f));
  a->smilerFace = Mat("SmilerFace", ProceduralTextures::SmilerFace(256 / k), Color::White(),
                      Color(1, 1, 0.95f));
  a->smilerFace->transparent = true;
  a->blobShadow = Mat("BlobShadow", ProceduralTextures::BlobShadow(64), Color(0, 0, 0, 0.6f));
  a->blobShadow->transparent = true;
  a->cabinetVents = Mat("CabinetVents", ProceduralTextures::VentSlits(64),
                        Color(1, 0.9f, 0.7f, 0.8f), Color(0.5f, 0.42f, 0.28f));
  a->cabinetVents->transparent = true;
  a->doorFrame = Mat("DoorFrame", ProceduralTextures::Concrete(64), Color(0.5f, 0.45f, 0.35f));

  a->lightPanel = ProceduralMeshes::LightPanel();
  a->leverPlate = ProceduralMeshes::LeverPlate();
  a->leverHandle = ProceduralMeshes::LeverHandle();
  a->marker = ProceduralMeshes::Marker();
  a->exitDoorMesh = ProceduralMeshes::ExitDoor();
  a->exitFrameMesh = ProceduralMeshes::DoorFrame(1.2f, 2.3f);
  a->cabinetBody = ProceduralMeshes::CabinetBody();
  a->cabinetDoor = ProceduralMeshes::CabinetDoor();
  a->smilerBodyMesh = ProceduralMeshes::SmilerBody();
  a->smilerArm = ProceduralMeshes::SmilerLimb(1.15f, 0.09f);
  a->smilerLeg = ProceduralMeshes::SmilerLimb(1.05f, 0.12f);
  a->smilerFaceMesh = ProceduralMeshes::SmilerFace();
  a->doorFrameMesh = ProceduralMeshes::DoorFrame(1.8f, 2.3f);

  a->footsteps = ProceduralSounds::Footsteps(4);
  for (int i = 0; i < 3; ++i) a->smilerSteps.push_back(ProceduralSounds::SmilerStep(i));
  a->heartbeat = ProceduralSounds::Heartbeat();
  a->leverClip = ProceduralSounds::Lever();
  a->exitDoorClip = ProceduralSounds::ExitDoor();
  a->hum = ProceduralSounds::AmbienceHum();
  a->smilerChase = ProceduralSounds::SmilerChase();
  a->smilerIdle = ProceduralSounds::SmilerIdle();
  a->jumpscare = ProceduralSounds::Jumpscare();
  a->camGlitch = ProceduralSounds::CameraGlitch();
  a->pickup = ProceduralSounds::Pickup();
  a->drinking = ProceduralSounds::Drinking();
  a->teleport = ProceduralSounds::TeleportGlitch();
  a->fall = ProceduralSounds::Fall();
  a->cabinetClip = ProceduralSounds::Cabinet();
  a->click = ProceduralSounds::Click();

  a->camera = AnimationClips::CameraController();
  a->leverAnim = AnimationClips::LeverController();
  a->cabinetAnim = AnimationClips::CabinetController();
  a->smilerAnim = AnimationClips::SmilerController();
  return a;
}

const LevelAssets& LevelAssets::Get() {
  // The static is initialised once, so a quality change made later in the run does not rebuild
  // anything, and the returned reference stays valid until the program exits.
  static const std::shared_ptr<const LevelAssets> assets = [] {
    const int quality = QualitySettings::GetQualityLevel();
    // The prepared set is requested for the same quality that Build would use. A null result falls
    // through to building here, so the caller gets a set either way.
    auto ahead = LevelContentPrep::Take<LevelAssets>(LevelContentPrep::Part::Level, quality);
    return ahead ? ahead : Build(quality);
  }();
  return *assets;
}

}  // namespace ns::content
