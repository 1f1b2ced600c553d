#include "game/effects/SoundDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

namespace {

// Stronger moments win over weaker ones.
int Strength(SoundDirector::Moment m) {
  switch (m) {
    case SoundDirector::Moment::Death:
      return 3;
    case SoundDirector::Moment::LastLever:
      return 2;
    case SoundDirector::Moment::ChaseStart:
      return 1;
    default:
      return 0;
  }
}

const char* Name(SoundDirector::Moment m) {
  switch (m) {
    case SoundDirector::Moment::ChaseStart:
      return "chase";
    case SoundDirector::Moment::LastLever:
      return "lastLever";
    case SoundDirector::Moment::Death:
      return "death";
    default:
      return "glitch";
  }
}

// Moves towards a target at different speeds up and down (time constants in seconds).
float Follow(float now, float target, float up, float down, float dt) {
  const float tc = target > now ? up : down;
  return now + (target - now) * (1.f - std::exp(-dt / std::max(tc, 1e-3f)));
}

}  // namespace

void SoundDirector::Stinger(Moment m) {
  if (Instance) Instance->Play(m);
}

void SoundDirector::ReportDanger(float level) {
  if (Instance) Instance->reported_ = std::max(Instance->reported_, std::clamp(level, 0.f, 1.f));
}

void SoundDirector::Awake() { RegisterLastWins(this); }

void SoundDirector::OnDestroy() {
  Unregister(this);
  // The ducking is ours: leave the next scene a plain mix.
  AudioMix::SetGroupGain(AudioGroup::Ambience, 1);
  AudioMix::SetGroupGain(AudioGroup::Music, 1);
}

void SoundDirector::Play(Moment m) {
  const int i = int(m);
  const AudioClipPtr& clip = stingerClips[size_t(i)];
  if (!stingerAudio || !clip) return;
  if (sinceStinger_ < kOverlap && lastMoment_ >= 0 && Strength(m) <= Strength(Moment(lastMoment_)))
    return;
  stingerAudio->Stop();
  stingerAudio->PlayOneShot(clip, stingerVolume);
  stingerLeft_ = clip->length();
  sinceStinger_ = 0;
  lastMoment_ = i;
  Events::Emit("stinger", {{"moment", Name(m)}});
}

float SoundDirector::SmilerDanger() const {
  SmilerCntrl* s = SmilerCntrl::Instance;
  if (!SmilerCntrl::Active || !s || !s->trans() || !PlayerCntrl::Instance) return 0;
  const float d2 =
      Vec3::SqrFlatDistance(s->trans()->position(), PlayerCntrl::Instance->transform()->position());
  const float near = std::clamp(1.f - std::sqrt(d2) / 25.f, 0.f, 1.f);
  switch (s->state()) {
    case SmilerCntrl::AIState::Chase:
      return 1.f;
    case SmilerCntrl::AIState::Alerted:
      return std::max(0.55f, near);
    case SmilerCntrl::AIState::FleeAway:
      return 0.3f * near;
    default:
      return 0.6f * near;
  }
}

void SoundDirector::Update() {
  // Game time: everything here stands still with the pause, as the sounds themselves do.
  const float dt = Time::deltaTime;
  if (dt <= 0) return;
  sinceStinger_ += dt;
  stingerLeft_ = std::max(stingerLeft_ - dt, 0.f);

  const float target = std::max(SmilerDanger(), reported_);
  danger_ = Follow(danger_, target, 1.5f, 4.f, dt);
  if (droneAudio) {
    if (!droneAudio->isPlaying() && droneAudio->clip) droneAudio->Play();
    droneAudio->volume = droneQuiet + (droneLoud - droneQuiet) * std::pow(danger_, 1.5f);
    droneAudio->pitch = 1.f + 0.1f * danger_;
  }

  // A chase (the Smiler's, or any monster that reports full danger) pushes the ambience back.
  float duck = target >= kChaseDanger ? chaseDuck : 1.f;
  float music = 1.f;
  if (stingerLeft_ > 0) {
    // Held under the loud part of the stinger, then let go over the release.
    duck = std::min(duck, stingerDuck);
    music = musicUnderStinger;
  }
  reported_ = std::max(reported_ - 0.5f * dt, 0.f);
  ambience_ = Follow(ambience_, duck, kDuckRelease, 0.03f, dt);
  music_ = Follow(music_, music, kDuckRelease, 0.03f, dt);
  AudioMix::SetGroupGain(AudioGroup::Ambience, ambience_);
  AudioMix::SetGroupGain(AudioGroup::Music, music_);
}

}  // namespace ns
