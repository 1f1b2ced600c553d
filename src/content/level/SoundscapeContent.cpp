/*
 * Gives a level its sound from clips generated in code. BuildSoundscape first regroups and retunes
 * sources that already hang on the manager, settings panel, player and smiler, then creates one
 * Soundscape object carrying the air bed, the director, the lamp hum, the distant sounds and the
 * room acoustics. It has to run after those objects and the geometry are in the context, since a
 * null one is passed over and its sound left as it was.
 */
#include <memory>

#include "content/gen/LevelContentPrep.h"
#include "content/gen/ProceduralSounds.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelContext.h"
#include "engine/physics/Physics.h"
#include "game/core/GameManager.h"
#include "game/effects/DistantSounds.h"
#include "game/effects/LampHum.h"
#include "game/effects/RoomAcoustics.h"
#include "game/effects/SoundDirector.h"
#include "game/frontend/SettingsPanel.h"
#include "game/player/PlayerCntrl.h"

namespace ns::content {

namespace {

// The soundscape's clips, made once per run.
struct SoundscapeClips {
  AudioClipPtr lampHum, air, drone;
  std::vector<AudioClipPtr> crackles, thuds, doors, drips, steps;
  std::array<AudioClipPtr, SoundDirector::kMoments> stingers;

  static const SoundscapeClips& Get() {
    // The lambda runs on the first call only; later levels get the same clips back, so treat them
    // as shared and do not alter them for one level.
    static const std::unique_ptr<SoundscapeClips> c = [] {
      auto k = std::make_unique<SoundscapeClips>();
      k->lampHum = ProceduralSounds::LampHum();
      k->air = ProceduralSounds::AirHandling();
      k->drone = ProceduralSounds::DangerDrone();
      for (int i = 0; i < 3; ++i) k->crackles.push_back(ProceduralSounds::LampCrackle(i));
      for (int i = 0; i < 2; ++i) {
        k->thuds.push_back(ProceduralSounds::DistantThud(i));
        k->doors.push_back(ProceduralSounds::FarDoor(i));
        k->drips.push_back(ProceduralSounds::Drip(i));
        k->steps.push_back(ProceduralSounds::DistantSteps(i));
      }
      using M = SoundDirector::Moment;
      // Moment and StingerKind are separate enums paired by hand here. The slot is the Moment's
      // value, and a moment without a line of its own keeps an empty clip.
      k->stingers[size_t(M::ChaseStart)] = ProceduralSounds::Stinger(StingerKind::ChaseStart);
      k->stingers[size_t(M::LastLever)] = ProceduralSounds::Stinger(StingerKind::LastLever);
      k->stingers[size_t(M::Death)] = ProceduralSounds::Stinger(StingerKind::Death);
      k->stingers[size_t(M::Glitch)] = ProceduralSounds::Stinger(StingerKind::Glitch);
      return k;
    }();
    return *c;
  }
};

AudioSource* Flat(GameObject* go, AudioGroup group, float volume) {
  auto* s = go->AddComponent<AudioSource>();
  s->group = group;
  s->volume = volume;
  return s;
}

// Each source gets a child object of its own, so it can be moved without dragging the others
// along.
AudioSource* Placed(GameObject* parent, const std::string& name, AudioGroup group,
                    float minDistance, float maxDistance) {
  auto* s = Child(parent, name)->AddComponent<AudioSource>();
  s->group = group;
  s->spatialBlend = 1;
  s->minDistance = minDistance;
  s->maxDistance = maxDistance;
  return s;
}

}  // namespace

// Calling this ahead of a level moves the cost of generating the clips out of BuildSoundscape.
void PrepareSoundscapeClips() { SoundscapeClips::Get(); }

void BuildSoundscape(LevelContext& ctx) {
  const SoundscapeClips& clips = SoundscapeClips::Get();
  // Walls, doors, cabinets and the exit stop sound; the monsters and the player do not.
  AudioMix::occlusionMask = LayerMask::GetMask("Default", "Interact");

  // The manager's tube hum becomes the far-off bed under the lamps heard one by one.
  if (ctx.out.manager)
    if (auto* hum = ctx.out.manager->GetComponent<AudioSource>()) {
      // A fifth of the 0.35 given to the lamp voices below, so the bed stays under them.
      hum->group = AudioGroup::Ambience;
      hum->volume = 0.07f;
    }
  // The pause panel's click is heard while the game stands still.
  if (ctx.ui.settings && ctx.ui.settings->clickAudio)
    ctx.ui.settings->clickAudio->group = AudioGroup::Interface;
  if (ctx.out.player && ctx.out.player->heartbeatAudio) {
    ctx.out.player->heartbeatAudio->group = AudioGroup::Music;
    ctx.out.player->heartbeatAudio->volume = 0.9f;
  }
  if (ctx.out.smiler) {
    // Its voice carries through the maze; its steps are heard a room or two away.
    if (auto* voice = ctx.out.smiler->GetComponent<AudioSource>()) {
      voice->minDistance = 2;
      voice->maxDistance = 32;
    }
    if (Transform* t = ctx.out.smiler->transform().Find("Steps"))
      if (auto* steps = t->gameObject()->GetComponent<AudioSource>()) {
        steps->minDistance = 1.5f;
        steps->maxDistance = 22;
      }
  }

  GameObject* root = GameObject::Create("Soundscape");
  auto* air = Flat(root, AudioGroup::Ambience, 0.12f);
  air->clip = clips.air;
  air->loop = true;
  air->playOnAwake = true;

  auto* director = root->AddComponent<SoundDirector>();
  director->stingerAudio = Flat(Child(root, "Stingers"), AudioGroup::Stinger, 1);
  // Starts at volume 0, so the drone is inaudible until something raises it.
  director->droneAudio = Flat(Child(root, "Drone"), AudioGroup::Music, 0);
  director->droneAudio->clip = clips.drone;
  director->droneAudio->loop = true;
  director->stingerClips = clips.stingers;

  auto* lamps = root->AddComponent<LampHum>();
  lamps->humClip = clips.lampHum;
  lamps->crackleClips = clips.crackles;
  lamps->humVolume = 0.35f;
  // Four voices however many lamps the level has, so the number of hum sources does not grow with
  // the map.
  for (int i = 0; i < 4; ++i)
    lamps->voices.push_back(
        Placed(root, "LampVoice_" + std::to_string(i), AudioGroup::Ambience, 1.2f, 10));
  if (ctx.out.geometry)
    if (Transform* all = ctx.out.geometry->transform().Find("Lamps"))
      for (Transform* t : all->children()) {
        LampHum::Lamp l;
        l.position = t->position();
        l.light = t->gameObject()->GetComponent<Light>();
        // The intensity at this moment is recorded as full, so build this before anything dims the
        // lamps: one caught at half its brightness would keep that half as its full value. A lamp
        // with no Light is still listed, with a null light and 1.
        l.fullIntensity = l.light ? l.light->intensity : 1;
        lamps->lamps.push_back(l);
      }

  auto* distant = root->AddComponent<DistantSounds>();
  distant->kinds = {{clips.thuds, 1.f, 0.9f},
                    {clips.doors, 1.2f, 0.8f},
                    {clips.drips, 2.6f, 0.5f},
                    {clips.steps, 0.05f, 0.9f}};
  // Two separate emitters let two far sounds come from different places at once. Their range of 40
  // is four times that of a lamp voice.
  for (int i = 0; i < 2; ++i)
    distant->emitters.push_back(
        Placed(root, "Distant_" + std::to_string(i), AudioGroup::Ambience, 3, 40));

  root->AddComponent<RoomAcoustics>();
}

}  // namespace ns::content
