#pragma once
#include <array>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"

namespace ns {

// Steers the level's mix: a stinger at each scary moment, a low drone that rises with danger,
// and the ducking of the ambience under the stingers and the chase. Anyone may call the
// statics; without a director in the scene they do nothing.
class SoundDirector : public Component, public SingleInstance<SoundDirector> {
 public:
  enum class Moment { ChaseStart, LastLever, Death, Glitch };
  static constexpr int kMoments = 4;

  // A stinger for the moment. A stronger moment cuts a weaker one; a weaker one (or the same)
  // within kOverlap of the last is dropped, so one scare is one stinger.
  static void Stinger(Moment m);
  // How much danger the caller sees now, 0..1, reported every frame while it lasts; the drone
  // follows the highest report and the Smiler's own state, and falls back when the reports
  // stop. A report of kChaseDanger or more is a chase: the ambience steps back for it.
  static void ReportDanger(float level);

  // Scene values.
  AudioSource* stingerAudio = nullptr;  // flat, group Stinger
  AudioSource* droneAudio = nullptr;    // flat, looping drone, group Music
  std::array<AudioClipPtr, kMoments> stingerClips{};
  float stingerVolume = 1;
  float droneQuiet = 0.04f, droneLoud = 0.55f;
  // Ambience under a stinger and during a chase, as gains.
  float stingerDuck = 0.2f, chaseDuck = 0.5f;
  float musicUnderStinger = 0.6f;
  static constexpr float kOverlap = 1.5f;  // seconds
  static constexpr float kDuckRelease = 1.2f;
  static constexpr float kChaseDanger = 0.9f;  // danger at and above which it is a chase

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  float danger() const { return danger_; }
  float ambienceGain() const { return ambience_; }

 private:
  void Play(Moment m);
  float SmilerDanger() const;

  float danger_ = 0, reported_ = 0;
  float ambience_ = 1, music_ = 1;
  float stingerLeft_ = 0;  // seconds of the current stinger still to sound
  float sinceStinger_ = 1e9f;
  int lastMoment_ = -1;
};

}  // namespace ns
