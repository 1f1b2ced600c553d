#pragma once
#include "engine/audio/Audio.h"

namespace ns {

// Keeps the occlusion of every sounding 3D source up to date: a few rays from the ear to the
// source and either side of it, against AudioMix::occlusionMask, a few times a second, the
// blocked share smoothed so that walking past a door corner fades rather than jumps.
class AudioSpace {
 public:
  static constexpr float kCheckInterval = 0.15f;  // seconds between two checks of a source
  static constexpr float kSmoothing = 0.12f;      // time constant of the fade
  static constexpr float kSpread = 0.4f;          // metres beside the source of the side rays
  static constexpr double kLinger = 6;            // a one-shot's source is followed this long

  // Once per frame, before the mixer places its voices.
  static void Update(float dt);
  // The share of the rays from the ear to the source that walls block, 0..1.
  static float Trace(const Transform& ear, const AudioSource& src);

  // Every enabled source, for the update.
  static void Add(AudioSource* s);
  static void Remove(AudioSource* s);
  static void Starting(AudioSource& s);
};

}  // namespace ns
