/*
 * Turns a source's play, stop and pause calls into calls on the current mixer, which tracks what
 * is playing. Being enabled also enters the source in AudioSpace, which follows its occlusion, and
 * disabling or destroying takes it out.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSpace.h"

namespace ns {

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  paused_ = false;
  // Must come before OnPlay: Starting asks whether the source is already playing, and the new
  // voice would make that true.
  AudioSpace::Starting(*this);
  AudioMixer::Current().OnPlay(*this, clip, false);
}

void AudioSource::Stop() {
  paused_ = false;
  AudioMixer::Current().OnStop(*this);
}

void AudioSource::Pause() {
  if (paused_ || !AudioMixer::Current().IsPlaying(*this)) return;
  paused_ = true;
  AudioMixer::Current().OnPause(*this, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  AudioMixer::Current().OnPause(*this, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  AudioSpace::Starting(*this);
  AudioMixer::Current().OnPlayOneShot(*this, c, volumeScale);
}

bool AudioSource::isPlaying() const { return !paused_ && AudioMixer::Current().IsPlaying(*this); }

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::OnEnable() {
  AudioSpace::Add(this);
  // The first start waits for Start, so that a scene builder can set the clip after adding us.
  if (started_ && playOnAwake) Play();
}

void AudioSource::OnDisable() {
  AudioSpace::Remove(this);
  Stop();
}

void AudioSource::OnDestroy() {
  AudioSpace::Remove(this);
  AudioMixer::Current().OnSourceDestroyed(*this);
}

}  // namespace ns
