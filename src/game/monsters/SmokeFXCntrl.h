#pragma once
#include <cstdint>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace ns {

class ParticleSystem;
class SmokeFXTrigger;

// The level's one burst of smoke. A pipe the player walks under calls Activate: the smoke and
// its hiss move to that pipe in its colour, at full volume at once, and the pipe that burst
// before has its gas switched off. Only one pipe bursts at a time. The last one created wins.
class SmokeFXCntrl : public Component {
 public:
  static inline SmokeFXCntrl* Instance = nullptr;
  // The place the smoke bursts at; -1 until the first burst of this level's smoke.
  static inline int32_t PosId = -1;

  AudioClipPtr burstClip;  // may be empty
  Ref<SmokeFXTrigger> activeTrigger;

  // Bursts at pos (position and direction). Nothing happens when the smoke already bursts at
  // the place with this id.
  void Activate(SmokeFXTrigger* sender, int32_t id, Transform* pos, const Color& smokeColor,
                bool dangerous);

  ParticleSystem* particles() const { return ps; }
  AudioSource* audio() const { return sfx; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void TakeParts();

  ParticleSystem* ps = nullptr;
  AudioSource* sfx = nullptr;
  Transform* t = nullptr;
};

}  // namespace ns
