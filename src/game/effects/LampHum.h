#pragma once
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/render/Render.h"

namespace ns {

// The tubes overhead, heard one by one: a few positional voices sit on the lamps nearest the
// listener and hum as bright as each lamp burns. A dead lamp is silent, a dimmed one hums low,
// and a flickering one crackles each time it drops out.
class LampHum : public Component {
 public:
  struct Lamp {
    Vector3 position{0};
    Light* light = nullptr;  // null for a dead tube
    float fullIntensity = 1;
  };
  std::vector<Lamp> lamps;
  std::vector<AudioSource*> voices;  // 3D, looping, group Ambience
  AudioClipPtr humClip;
  std::vector<AudioClipPtr> crackleClips;
  float humVolume = 0.45f;
  float crackleVolume = 0.7f;
  float reach = 9;  // metres: lamps beyond are left to the flat bed
  static constexpr float kReassignEvery = 0.25f;
  static constexpr float kFade = 0.3f;  // seconds for a voice to come in or go

  void Start() override;
  void Update() override;

  // Which lamp each voice serves now (-1 none), for tests.
  const std::vector<int>& assignment() const { return lampOf_; }

 private:
  float Level(const Lamp& l) const;
  void Reassign(const Vector3& ear);

  std::vector<int> lampOf_;
  std::vector<float> fade_;       // 0..1 per voice
  std::vector<float> lastLevel_;  // per lamp, to hear the drop-outs
  std::vector<int> pending_;      // lamp a voice moves to once it has faded out, or -1
  float nextAssign_ = 0;
  uint32_t crackleDraw_ = 1;
};

}  // namespace ns
