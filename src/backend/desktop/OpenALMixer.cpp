#include "backend/desktop/OpenALMixer.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"

namespace ns {

namespace {

// Our world is left-handed (+Z forward); OpenAL's is right-handed.
void ToAl(const Vector3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

}  // namespace

OpenALMixer::OpenALMixer() = default;

OpenALMixer::~OpenALMixer() {
  if (!context_) return;
  // A mixer that replaced this one may own the current context by now: clean up in ours, then
  // give theirs back.
  ALCcontext* previous = alcGetCurrentContext();
  alcMakeContextCurrent(context_);
  for (Voice& v : voices_) {
    alSourceStop(v.id);
    alDeleteSources(1, &v.id);
  }
  for (auto& [k, b] : buffers_) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(previous == context_ ? nullptr : previous);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

bool OpenALMixer::Open() {
  device_ = alcOpenDevice(nullptr);
  if (device_) context_ = alcCreateContext(device_, nullptr);
  if (!context_ || !alcMakeContextCurrent(context_)) {
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    Log::Warning("Audio: no sound device, the game runs silent");
    return false;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return true;
}

bool OpenALMixer::OpenLoopback(int sampleRate) {
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  renderSamples_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !open || !supported ||
      !renderSamples_) {
    Log::Error("Audio: this OpenAL has no loopback device (ALC_SOFT_loopback)");
    return false;
  }
  device_ = open(nullptr);
  if (device_ && !supported(device_, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    alcCloseDevice(device_);
    device_ = nullptr;
  }
  if (device_) {
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            sampleRate,
                            0};
    context_ = alcCreateContext(device_, attrs);
  }
  if (!context_ || !alcMakeContextCurrent(context_)) {
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    Log::Error("Audio: the loopback device would not open");
    return false;
  }
  loopback_ = true;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return true;
}

void OpenALMixer::Render(float* out, int frames) {
  if (!loopback_ || !context_ || frames <= 0) return;
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(device_, out, frames);
}

ALuint OpenALMixer::BufferFor(const AudioClipPtr& clip) {
  auto& b = buffers_[clip.get()];
  if (b.id && b.clip.lock() == clip) return b.id;
  if (!b.id) alGenBuffers(1, &b.id);
  b.clip = clip;
  std::vector<int16_t> pcm(clip->samples.size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(clip->samples[i], -1.f, 1.f) * 32767.f));
  const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(b.id, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
               std::max(clip->sampleRate, 1));
  return b.id;
}

OpenALMixer::Voice* OpenALMixer::FreeVoice() {
  for (Voice& v : voices_)
    if (!v.owner && !v.clip) return &v;
  if (static_cast<int>(voices_.size()) < kMaxVoices) {
    Voice v;
    alGenSources(1, &v.id);
    if (alGetError() == AL_NO_ERROR) {
      voices_.push_back(v);
      return &voices_.back();
    }
  }
  // All voices busy: the oldest one-shot gives way.
  for (Voice& v : voices_) {
    if (v.oneShot) {
      if (!warnedFull_) Log::Warning("Audio: all voices busy, cutting the oldest one-shot");
      warnedFull_ = true;
      Release(v);
      return &v;
    }
  }
  return nullptr;
}

void OpenALMixer::Release(Voice& v) {
  alSourceStop(v.id);
  alSourcei(v.id, AL_BUFFER, 0);
  v.owner = nullptr;
  v.clip.reset();
  v.oneShot = false;
}

void OpenALMixer::Place(Voice& v) {
  const AudioSource& s = *v.owner;
  const float gain = s.mute ? 0.f : std::max(v.oneShot ? v.oneShotGain : s.volume, 0.f);
  alSourcef(v.id, AL_GAIN, gain);
  alSourcef(v.id, AL_PITCH, std::clamp(s.pitch, 0.05f, 4.f));
  if (!v.oneShot) alSourcei(v.id, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  const bool spatial = s.spatialBlend >= 0.5f && v.clip && v.clip->channels == 1;
  if (spatial && s.transform()) {
    ALfloat p[3];
    ToAl(s.transform()->position(), p);
    alSourcei(v.id, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(v.id, AL_POSITION, p);
    alSourcef(v.id, AL_REFERENCE_DISTANCE, std::max(s.minDistance, 0.01f));
    alSourcef(v.id, AL_MAX_DISTANCE, std::max(s.maxDistance, s.minDistance));
    alSourcef(v.id, AL_ROLLOFF_FACTOR, 1.f);
  } else {
    const ALfloat zero[3] = {0, 0, 0};
    alSourcei(v.id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(v.id, AL_POSITION, zero);
    alSourcef(v.id, AL_ROLLOFF_FACTOR, 0.f);
  }
}

void OpenALMixer::OnPlay(AudioSource& src, const AudioClipPtr& clip, bool oneShot) {
  if (!clip || clip->samples.empty()) return;
  if (!context_) {
    if (!oneShot)
      silentPlays_[&src] = {Time::realtimeSinceStartup, clip->length(), src.loop, src.pitch, -1};
    return;
  }
  Voice* v = nullptr;
  if (!oneShot) {
    // A source has one main voice: playing again restarts it.
    for (Voice& x : voices_)
      if (x.owner == &src && !x.oneShot) v = &x;
    if (v) Release(*v);
  }
  if (!v) v = FreeVoice();
  if (!v) return;
  v->owner = &src;
  v->oneShot = oneShot;
  v->oneShotGain = src.volume * (oneShot ? oneShotScale_ : 1.f);
  v->clip = clip;
  alSourcei(v->id, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
  alSourcei(v->id, AL_LOOPING, !oneShot && src.loop ? AL_TRUE : AL_FALSE);
  Place(*v);
  alSourcePlay(v->id);
}

void OpenALMixer::OnPlayOneShot(AudioSource& src, const AudioClipPtr& clip, float volumeScale) {
  oneShotScale_ = volumeScale;
  OnPlay(src, clip, true);
  oneShotScale_ = 1;
}

void OpenALMixer::OnStop(AudioSource& src) {
  silentPlays_.erase(&src);
  for (Voice& v : voices_)
    if (v.owner == &src) Release(v);
}

void OpenALMixer::OnSourceDestroyed(AudioSource& src) { OnStop(src); }

void OpenALMixer::OnPause(AudioSource& src, bool paused) {
  if (!context_) {
    auto it = silentPlays_.find(&src);
    if (it == silentPlays_.end()) return;
    SilentPlay& p = it->second;
    if (paused && p.pausedAt < 0) p.pausedAt = Time::realtimeSinceStartup;
    if (!paused && p.pausedAt >= 0) {
      p.start += Time::realtimeSinceStartup - p.pausedAt;
      p.pausedAt = -1;
    }
    return;
  }
  for (Voice& v : voices_) {
    if (v.owner != &src || v.oneShot) continue;
    if (paused)
      alSourcePause(v.id);
    else
      alSourcePlay(v.id);
  }
}

void OpenALMixer::OnReset() {
  silentPlays_.clear();
  for (Voice& v : voices_)
    if (v.owner) Release(v);
}

void OpenALMixer::Update() {
  if (!context_) {
    for (auto it = silentPlays_.begin(); it != silentPlays_.end();) {
      const SilentPlay& p = it->second;
      const bool done = !p.loop && p.pausedAt < 0 &&
                        Time::realtimeSinceStartup - p.start > p.length / std::max(p.pitch, 0.05f);
      it = done ? silentPlays_.erase(it) : std::next(it);
    }
    return;
  }
  alListenerf(AL_GAIN, std::clamp(AudioListener::volume, 0.f, 1.f));
  const Transform* ear = nullptr;
  if (AudioListener* l = AudioListener::main()) ear = l->transform();
  if (!ear)
    if (Camera* c = Camera::main()) ear = c->transform();
  if (ear) {
    ALfloat p[3], orient[6];
    ToAl(ear->position(), p);
    ToAl(ear->forward(), orient);
    ToAl(ear->up(), orient + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orient);
  }
  for (Voice& v : voices_) {
    if (!v.owner) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
      Release(v);
      continue;
    }
    Place(v);
  }
  // Buffers of clips nobody holds any more.
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

bool OpenALMixer::IsPlaying(const AudioSource& src) const {
  if (!context_) {
    auto it = silentPlays_.find(&src);
    if (it == silentPlays_.end()) return false;
    const SilentPlay& p = it->second;
    return p.loop || p.pausedAt >= 0 ||
           Time::realtimeSinceStartup - p.start <= p.length / std::max(p.pitch, 0.05f);
  }
  for (const Voice& v : voices_) {
    if (v.owner != &src || v.oneShot) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }
  return false;
}

int OpenALMixer::busyVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.owner; }));
}

}  // namespace ns
