/*
 * Turns the engine's source events into OpenAL voices and keeps them up to date. Open or
 * OpenLoopback makes the device and context, then Finish makes the context current so that
 * SetUpEfx can build the reverbs. OnPlay takes a voice, attaches a cached buffer and has Place set
 * its gains, position and filters; Update repeats Place for the voices still sounding and frees
 * those that have ended. A null context_ selects silent mode, where silentPlays_ keeps only
 * clocks. Owners are raw pointers, so a source must be reported through OnSourceDestroyed before
 * it goes away.
 */
#include "backend/desktop/OpenALMixer.h"

#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"

namespace ns {

// The EFX entry points, looked up at run time: an OpenAL without them (the browser's) still
// links and plays, dry.
struct OpenALEfx {
  LPALGENEFFECTS genEffects = nullptr;
  LPALDELETEEFFECTS deleteEffects = nullptr;
  LPALEFFECTI effecti = nullptr;
  LPALEFFECTF effectf = nullptr;
  LPALEFFECTFV effectfv = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
  LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
  LPALAUXILIARYEFFECTSLOTF slotf = nullptr;
  LPALGENFILTERS genFilters = nullptr;
  LPALDELETEFILTERS deleteFilters = nullptr;
  LPALFILTERI filteri = nullptr;
  LPALFILTERF filterf = nullptr;

  int sends = 0;  // auxiliary sends per source that the device gives
  // Indexed by room: effects[i] is loaded into slots[i]. Zero means not made, which Destroy relies
  // on to skip it.
  std::array<ALuint, AudioMix::kRooms> effects{}, slots{};
  ALuint direct = 0, send = 0;  // scratch filters: a source copies their settings when set

  // True only when every entry point was found, so the callers need not test each pointer. It runs
  // from SetUpEfx, when the context is already current.
  bool Load() {
    auto get = [](const char* name) { return alGetProcAddress(name); };
    genEffects = reinterpret_cast<LPALGENEFFECTS>(get("alGenEffects"));
    deleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(get("alDeleteEffects"));
    effecti = reinterpret_cast<LPALEFFECTI>(get("alEffecti"));
    effectf = reinterpret_cast<LPALEFFECTF>(get("alEffectf"));
    effectfv = reinterpret_cast<LPALEFFECTFV>(get("alEffectfv"));
    genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(get("alGenAuxiliaryEffectSlots"));
    deleteSlots =
        reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(get("alDeleteAuxiliaryEffectSlots"));
    sloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(get("alAuxiliaryEffectSloti"));
    slotf = reinterpret_cast<LPALAUXILIARYEFFECTSLOTF>(get("alAuxiliaryEffectSlotf"));
    genFilters = reinterpret_cast<LPALGENFILTERS>(get("alGenFilters"));
    deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(get("alDeleteFilters"));
    filteri = reinterpret_cast<LPALFILTERI>(get("alFilteri"));
    filterf = reinterpret_cast<LPALFILTERF>(get("alFilterf"));
    return genEffects && deleteEffects && effecti && effectf && effectfv && genSlots &&
           deleteSlots && sloti && slotf && genFilters && deleteFilters && filteri && filterf;
  }

  // Both branches read the same preset. The standard reverb has no low-frequency, panning, echo or
  // modulation settings, so those fields are dropped there.
  void SetReverb(ALuint e, const EFXEAXREVERBPROPERTIES& r, bool eax) {
    if (eax) {
      effecti(e, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
      effectf(e, AL_EAXREVERB_DENSITY, r.flDensity);
      effectf(e, AL_EAXREVERB_DIFFUSION, r.flDiffusion);
      effectf(e, AL_EAXREVERB_GAIN, r.flGain);
      effectf(e, AL_EAXREVERB_GAINHF, r.flGainHF);
      effectf(e, AL_EAXREVERB_GAINLF, r.flGainLF);
      effectf(e, AL_EAXREVERB_DECAY_TIME, r.flDecayTime);
      effectf(e, AL_EAXREVERB_DECAY_HFRATIO, r.flDecayHFRatio);
      effectf(e, AL_EAXREVERB_DECAY_LFRATIO, r.flDecayLFRatio);
      effectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
      effectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
      effectfv(e, AL_EAXREVERB_REFLECTIONS_PAN, r.flReflectionsPan);
      effectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
      effectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
      effectfv(e, AL_EAXREVERB_LATE_REVERB_PAN, r.flLateReverbPan);
      effectf(e, AL_EAXREVERB_ECHO_TIME, r.flEchoTime);
      effectf(e, AL_EAXREVERB_ECHO_DEPTH, r.flEchoDepth);
      effectf(e, AL_EAXREVERB_MODULATION_TIME, r.flModulationTime);
      effectf(e, AL_EAXREVERB_MODULATION_DEPTH, r.flModulationDepth);
      effectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
      effectf(e, AL_EAXREVERB_HFREFERENCE, r.flHFReference);
      effectf(e, AL_EAXREVERB_LFREFERENCE, r.flLFReference);
      effectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
      effecti(e, AL_EAXREVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
    } else {
      effecti(e, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
      effectf(e, AL_REVERB_DENSITY, r.flDensity);
      effectf(e, AL_REVERB_DIFFUSION, r.flDiffusion);
      effectf(e, AL_REVERB_GAIN, r.flGain);
      effectf(e, AL_REVERB_GAINHF, r.flGainHF);
      effectf(e, AL_REVERB_DECAY_TIME, r.flDecayTime);
      effectf(e, AL_REVERB_DECAY_HFRATIO, r.flDecayHFRatio);
      effectf(e, AL_REVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
      effectf(e, AL_REVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
      effectf(e, AL_REVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
      effectf(e, AL_REVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
      effectf(e, AL_REVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
      effectf(e, AL_REVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
      effecti(e, AL_REVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
    }
  }

  // Each slot lets go of its effect first, because an effect or slot still in use cannot be
  // deleted. The context that made the objects must be current.
  void Destroy() {
    for (ALuint& s : slots)
      if (s) {
        sloti(s, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        deleteSlots(1, &s);
      }
    for (ALuint& e : effects)
      if (e) deleteEffects(1, &e);
    if (direct) deleteFilters(1, &direct);
    if (send) deleteFilters(1, &send);
  }
};

namespace {

// Our world is left-handed (+Z forward); OpenAL's is right-handed.
void ToAl(const Vector3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  // Flipping one axis changes the handedness: our forward (0, 0, 1) becomes (0, 0, -1).
  out[2] = -v.z;
}

// The clamp on t keeps distances past the end at b: Lerp(1, 0.55, 2) is 0.55, not 0.1.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

// The reverbs of the rooms: a bare corridor, a wide low office hall, the inside of a metal
// cabinet. Send levels are tuned so that a step in the hall has a tail you notice without
// washing out the steps that follow.
const EFXEAXREVERBPROPERTIES kRoomReverbs[AudioMix::kRooms] = {
    EFX_REVERB_PRESET_HALLWAY, EFX_REVERB_PRESET_FACTORY_MEDIUMROOM,
    EFX_REVERB_PRESET_SPACESTATION_CUPBOARD};
constexpr float kRoomWet[AudioMix::kRooms] = {0.8f, 0.9f, 1.0f};

// Context attributes for either kind of device, ended by 0.
std::vector<ALCint> Attributes(int loopbackRate) {
  // Key and value pairs. The number of sends is only a request; SetUpEfx reads back what the
  // device granted.
  std::vector<ALCint> a = {ALC_MAX_AUXILIARY_SENDS, 4,        ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE,
                           ALC_HRTF_SOFT,           ALC_FALSE};
  // A loopback device has no hardware to take a format from, so channels, sample type and rate
  // must be spelled out.
  if (loopbackRate > 0)
    a.insert(a.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                       ALC_FLOAT_SOFT, ALC_FREQUENCY, loopbackRate});
  a.push_back(0);
  return a;
}

}  // namespace

OpenALMixer::OpenALMixer() = default;

OpenALMixer::~OpenALMixer() {
  // Finish clears the device together with the context when it fails, so without a context there
  // is nothing to free.
  if (!context_) return;
  // A mixer that replaced this one may own the current context by now: clean up in ours, then
  // give theirs back.
  ALCcontext* previous = alcGetCurrentContext();
  alcMakeContextCurrent(context_);
  // Sources go before buffers, since OpenAL refuses to delete a buffer that is still attached to a
  // source.
  for (Voice& v : voices_) {
    alSourceStop(v.id);
    alDeleteSources(1, &v.id);
  }
  for (auto& [k, b] : buffers_) alDeleteBuffers(1, &b.id);
  if (efx_) efx_->Destroy();
  // If ours was the current context, none is current afterwards: a context must not be current
  // when it is destroyed. The device can close only after its context is gone.
  alcMakeContextCurrent(previous == context_ ? nullptr : previous);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

// The common end of Open and OpenLoopback, which may arrive with a null device or context. On
// failure it frees what was made and nulls both members, which puts the mixer in silent mode;
// `what` is the line logged.
bool OpenALMixer::Finish(const char* what) {
  if (!context_ || !alcMakeContextCurrent(context_)) {
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    Log::Warning(what);
    return false;
  }
  alDistanceModel(AL_NONE);  // the engine's curve is applied to the gains instead
  SetUpEfx();
  return true;
}

bool OpenALMixer::Open() {
  device_ = alcOpenDevice(nullptr);
  if (device_) context_ = alcCreateContext(device_, Attributes(0).data());
  // An OpenAL that refuses attributes it does not know (the browser's) still plays, plainly.
  if (device_ && !context_) context_ = alcCreateContext(device_, nullptr);
  return Finish("Audio: no sound device, the game runs silent");
}

bool OpenALMixer::OpenLoopback(int sampleRate) {
  // Extension functions, looked up with a null device because none is open yet.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  renderSamples_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !open || !supported ||
      !renderSamples_) {
    Log::Error("Audio: this OpenAL has no loopback device (ALC_SOFT_loopback)");
    return false;
  }
  device_ = open(nullptr);
  // Render writes stereo floats, so a device that cannot mix that format at this rate is closed
  // here, and Finish then reports the failure.
  if (device_ && !supported(device_, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    alcCloseDevice(device_);
    device_ = nullptr;
  }
  if (device_) context_ = alcCreateContext(device_, Attributes(sampleRate).data());
  if (!Finish("Audio: the loopback device would not open")) return false;
  // Set only after everything succeeded; Render does nothing until then.
  loopback_ = true;
  return true;
}

// Builds everything in a local object and moves it to efx_ as the last step. Until then efx_ stays
// null, which the other methods take as a dry mix.
void OpenALMixer::SetUpEfx() {
  if (!alcIsExtensionPresent(device_, "ALC_EXT_EFX")) {
    Log::Info("Audio: no EFX here, the mix stays dry");
    return;
  }
  auto e = std::make_unique<OpenALEfx>();
  ALCint sends = 0;
  alcGetIntegerv(device_, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
  // One send per room is enough: 4 granted with 3 rooms gives 3. With only 2 granted, the last
  // room's slot is never fed and stays at gain 0.
  e->sends = std::min<int>(sends, AudioMix::kRooms);
  if (!e->Load() || e->sends <= 0) {
    Log::Info("Audio: EFX without reverb sends here, the mix stays dry");
    return;
  }
  // Drops any older error, so that the check below speaks only for the objects made here.
  alGetError();
  // An unknown enum name yields 0, and SetReverb then uses the standard reverb.
  const bool eax = alGetEnumValue("AL_EFFECT_EAXREVERB") != 0;
  e->genEffects(AudioMix::kRooms, e->effects.data());
  e->genSlots(AudioMix::kRooms, e->slots.data());
  e->genFilters(1, &e->direct);
  e->genFilters(1, &e->send);
  if (alGetError() != AL_NO_ERROR) {
    Log::Info("Audio: EFX objects could not be made, the mix stays dry");
    return;
  }
  // The effect is filled in before it is attached, because a slot takes a copy of the settings at
  // that moment. Slots start at gain 0 and Update fades them in.
  for (int i = 0; i < AudioMix::kRooms; ++i) {
    e->SetReverb(e->effects[size_t(i)], kRoomReverbs[i], eax);
    e->sloti(e->slots[size_t(i)], AL_EFFECTSLOT_EFFECT, ALint(e->effects[size_t(i)]));
    e->slotf(e->slots[size_t(i)], AL_EFFECTSLOT_GAIN, 0.f);
  }
  // The type is fixed once here; Place changes only the two gains.
  e->filteri(e->direct, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
  e->filteri(e->send, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
  if (alGetError() != AL_NO_ERROR) {
    e->Destroy();
    Log::Info("Audio: the EFX reverb would not set up, the mix stays dry");
    return;
  }
  efx_ = std::move(e);
}

// `out` must hold two floats per frame, so 512 frames need 1024. When it returns early, `out` is
// left untouched.
void OpenALMixer::Render(float* out, int frames) {
  if (!loopback_ || !context_ || frames <= 0) return;
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(device_, out, frames);
}

// Buffers are cached by clip address. An address can come back with a different clip after the
// first one died, so the weak pointer must match too; otherwise the same OpenAL buffer is
// refilled. No voice can be using it then, as a voice keeps its clip alive.
ALuint OpenALMixer::BufferFor(const AudioClipPtr& clip) {
  auto& b = buffers_[clip.get()];
  if (b.id && b.clip.lock() == clip) return b.id;
  if (!b.id) alGenBuffers(1, &b.id);
  b.clip = clip;
  const std::vector<int16_t>& pcm = clip->pcm();
  const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  // The size is in bytes and counts both channels: one second of stereo at 48000 Hz is 96000
  // samples, or 192000 bytes.
  alBufferData(b.id, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
               std::max(clip->sampleRate, 1));
  return b.id;
}

// Tries an idle voice first, then a new one, then takes over a one-shot. The pointer leads into
// voices_, so a later call that grows the vector can invalidate it.
OpenALMixer::Voice* OpenALMixer::FreeVoice() {
  for (Voice& v : voices_)
    if (!v.owner && !v.clip) return &v;
  if (static_cast<int>(voices_.size()) < kMaxVoices) {
    Voice v;
    alGenSources(1, &v.id);
    // A device may run out of sources before kMaxVoices is reached; the search then goes on to the
    // one-shots.
    if (alGetError() == AL_NO_ERROR) {
      voices_.push_back(v);
      return &voices_.back();
    }
  }
  // All voices busy: the oldest one-shot gives way.
  for (Voice& v : voices_) {
    if (v.oneShot) {
      // Logged once per mixer, not for each sound that is cut.
      if (!warnedFull_) Log::Warning("Audio: all voices busy, cutting the oldest one-shot");
      warnedFull_ = true;
      Release(v);
      return &v;
    }
  }
  // With no one-shot to take over, OnPlay drops the new sound.
  return nullptr;
}

// Returns a voice to the pool but keeps its OpenAL source. It must stop before the buffer is
// detached, because a playing source refuses the change, and detaching is what later lets the
// buffer be refilled or deleted. A null owner and clip mark the voice as free for FreeVoice.
void OpenALMixer::Release(Voice& v) {
  alSourceStop(v.id);
  alSourcei(v.id, AL_BUFFER, 0);
  v.owner = nullptr;
  v.clip.reset();
  v.oneShot = v.held = v.userPaused = false;
}

// Needs a voice with an owner. OnPlay calls it before the first sample and Update on every pass,
// so moves and volume changes are followed. A one-shot keeps the volume it started with, but mute,
// pitch and group level still act on it.
void OpenALMixer::Place(Voice& v) {
  const AudioSource& s = *v.owner;
  const float gain =
      s.mute ? 0.f
             : std::max(v.oneShot ? v.oneShotGain : s.volume, 0.f) * AudioMix::GroupGain(s.group);
  alSourcef(v.id, AL_PITCH, std::clamp(s.pitch, 0.05f, 4.f));
  if (!v.oneShot) alSourcei(v.id, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  alSourcef(v.id, AL_ROLLOFF_FACTOR, 0.f);

  // Only the world's own sounds are heard in the room; music, stingers and the interface are
  // the player's, not the place's.
  const bool roomy = s.group == AudioGroup::World || s.group == AudioGroup::Ambience;
  // Factors on top of `gain`. A sound that is not spatial keeps 1 for the direct path, and its
  // send stays 1 or 0 depending on the group.
  float direct = 1, treble = 1, send = roomy ? 1.f : 0.f, sendTreble = 1;
  const Transform* ear = AudioMix::Ear();
  // OpenAL positions only mono buffers, so a stereo clip takes the other branch even on a 3D
  // source.
  const bool spatial = s.spatial() && v.clip && v.clip->channels == 1 && s.transform() && ear;
  if (spatial) {
    const Vector3 p = s.transform()->position();
    ALfloat at[3];
    ToAl(p, at);
    alSourcei(v.id, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(v.id, AL_POSITION, at);
    const float d = Vec3::Distance(p, ear->position());
    const float dist = AudioMix::DistanceGain(s.minDistance, s.maxDistance, d);
    const float occ = s.occlusion();
    // With a distance gain of 0.25 and no occlusion, the direct path gets 0.25 while the send
    // below gets the square root, 0.5.
    direct = dist * Lerp(1, AudioMix::occludedGain, occ);
    // Far sounds lose their air; walls take the treble.
    treble =
        Lerp(1, AudioMix::occludedTreble, occ) * Lerp(1, 0.55f, d / std::max(s.maxDistance, 1.f));
    // The room keeps more of a far sound than the direct path does, so distance reads as space.
    send *= std::sqrt(dist) * Lerp(1, 0.6f, occ);
    sendTreble = Lerp(1, 0.4f, occ);
  } else {
    // Position zero relative to the listener: centred, wherever the listener goes.
    const ALfloat zero[3] = {0, 0, 0};
    alSourcei(v.id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(v.id, AL_POSITION, zero);
  }

  if (efx_) {
    OpenALEfx& e = *efx_;
    // AL_GAIN acts on the direct path and the sends alike, so distance and walls go into the
    // filters, where the two paths can differ.
    alSourcef(v.id, AL_GAIN, std::min(gain, 1.f));
    e.filterf(e.direct, AL_LOWPASS_GAIN, std::clamp(direct, 0.f, 1.f));
    e.filterf(e.direct, AL_LOWPASS_GAINHF, std::clamp(treble, 0.f, 1.f));
    // The source copies the filter here, so the gains must be set first; the one filter can then
    // serve the next voice.
    alSourcei(v.id, AL_DIRECT_FILTER, ALint(e.direct));
    e.filterf(e.send, AL_LOWPASS_GAIN, std::clamp(send, 0.f, 1.f));
    e.filterf(e.send, AL_LOWPASS_GAINHF, std::clamp(sendTreble, 0.f, 1.f));
    // Each send feeds one room, and the slot gains from Update decide which rooms are heard. A
    // zero send is detached explicitly, because a reused voice would otherwise keep the sends of
    // its last sound.
    for (int i = 0; i < e.sends; ++i) {
      if (send > 0)
        alSource3i(v.id, AL_AUXILIARY_SEND_FILTER, ALint(e.slots[size_t(i)]), i, ALint(e.send));
      else
        alSource3i(v.id, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, i, AL_FILTER_NULL);
    }
  } else {
    // Without a low-pass the wall takes a little more level, so that it still reads as a wall.
    const float dry = spatial ? direct * Lerp(1, 0.7f, s.occlusion()) : direct;
    alSourcef(v.id, AL_GAIN, std::min(gain * dry, 1.f));
  }
}

// Acts only when the hold changes. A source paused by its own Pause stays paused when the hold
// ends, and one still in its initial state gets its first play here. A stopped source is left
// alone, since playing it would start it over.
void OpenALMixer::Hold(Voice& v, bool hold) {
  if (v.held == hold) return;
  v.held = hold;
  ALint state = AL_STOPPED;
  alGetSourcei(v.id, AL_SOURCE_STATE, &state);
  if (hold) {
    if (state == AL_PLAYING) alSourcePause(v.id);
  } else if (!v.userPaused && (state == AL_PAUSED || state == AL_INITIAL)) {
    alSourcePlay(v.id);
  }
}

void OpenALMixer::OnPlay(AudioSource& src, const AudioClipPtr& clip, bool oneShot) {
  // Tested before anything is released, so an empty clip does not cut off what the source is
  // playing.
  if (!clip || clip->pcm().empty()) return;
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
    // The freed voice is used again at once, so a restart works even with a full pool.
    if (v) Release(*v);
  }
  if (!v) v = FreeVoice();
  if (!v) return;
  // Owner and clip must be set before Place, which reads both.
  v->owner = &src;
  v->oneShot = oneShot;
  // A volume of 0.5 with a scale of 0.6 gives 0.3. Place uses this only for one-shots.
  v->oneShotGain = src.volume * (oneShot ? oneShotScale_ : 1.f);
  v->clip = clip;
  alSourcei(v->id, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
  alSourcei(v->id, AL_LOOPING, !oneShot && src.loop ? AL_TRUE : AL_FALSE);
  Place(*v);
  // A sound started during the pause waits for the game to go on.
  if (AudioListener::Holding() && src.group != AudioGroup::Interface)
    v->held = true;
  else
    alSourcePlay(v->id);
}

// The scale travels to OnPlay through a member and goes back to 1, so that a one-shot started by
// OnPlay directly is not scaled.
void OpenALMixer::OnPlayOneShot(AudioSource& src, const AudioClipPtr& clip, float volumeScale) {
  oneShotScale_ = volumeScale;
  OnPlay(src, clip, true);
  oneShotScale_ = 1;
}

// Ends the source's one-shots along with its main voice.
void OpenALMixer::OnStop(AudioSource& src) {
  silentPlays_.erase(&src);
  for (Voice& v : voices_)
    if (v.owner == &src) Release(v);
}

// Voices and silentPlays_ both keep the raw pointer, and Update reads through it.
void OpenALMixer::OnSourceDestroyed(AudioSource& src) { OnStop(src); }

void OpenALMixer::OnPause(AudioSource& src, bool paused) {
  if (!context_) {
    auto it = silentPlays_.find(&src);
    if (it == silentPlays_.end()) return;
    SilentPlay& p = it->second;
    // A repeated pause keeps the first time, so none of the paused span is lost.
    if (paused && p.pausedAt < 0) p.pausedAt = Time::realtimeSinceStartup;
    if (!paused && p.pausedAt >= 0) {
      // Moves the start by the length of the pause: started at 10, paused at 12 and resumed at 20
      // gives a start of 18, so 2 seconds still count as played.
      p.start += Time::realtimeSinceStartup - p.pausedAt;
      p.pausedAt = -1;
    }
    return;
  }
  for (Voice& v : voices_) {
    if (v.owner != &src || v.oneShot) continue;
    // Remembered even during a hold. Resuming then only clears the flag, and Hold starts the sound
    // when the game goes on.
    v.userPaused = paused;
    if (paused)
      alSourcePause(v.id);
    else if (!v.held)
      alSourcePlay(v.id);
  }
}

void OpenALMixer::OnReset() {
  silentPlays_.clear();
  for (Voice& v : voices_)
    if (v.owner) Release(v);
}

void OpenALMixer::Update() {
  const bool hold = AudioListener::Holding();
  if (!context_) {
    // Without a device the clips' clocks stand still with the game's pause too.
    const double now = Time::realtimeSinceStartup;
    if (hold != holding_)
      for (auto& [src, p] : silentPlays_) {
        // A source paused on its own keeps its pause time through the game's pause.
        if (src->isPaused()) continue;
        if (hold && p.pausedAt < 0) p.pausedAt = now;
        if (!hold && p.pausedAt >= 0) {
          p.start += now - p.pausedAt;
          p.pausedAt = -1;
        }
      }
    holding_ = hold;
    for (auto it = silentPlays_.begin(); it != silentPlays_.end();) {
      const SilentPlay& p = it->second;
      // A 3-second clip at pitch 1.5 is done after 2 seconds. Loops and paused entries never run
      // out here.
      const bool done =
          !p.loop && p.pausedAt < 0 && now - p.start > p.length / std::max(p.pitch, 0.05f);
      it = done ? silentPlays_.erase(it) : std::next(it);
    }
    return;
  }
  holding_ = hold;
  // Full volume and master gain come out at 0.6, half volume at 0.3.
  alListenerf(AL_GAIN, std::clamp(AudioListener::volume, 0.f, 1.f) *
                           std::clamp(AudioMix::masterGain, 0.f, 1.f) * kHeadroom);
  // Without an ear the listener stays where it last was.
  if (const Transform* ear = AudioMix::Ear()) {
    ALfloat p[3], orient[6];
    ToAl(ear->position(), p);
    ToAl(ear->forward(), orient);
    // OpenAL takes the orientation as six floats, forward and then up.
    ToAl(ear->up(), orient + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orient);
  }
  if (efx_) {
    // An exponential step that does not depend on the frame rate: a frame of 0.6 s covers about
    // 63% of the way, and two of 0.3 s cover the same. A zero delta moves nothing.
    const float k = 1.f - std::exp(-std::max(Time::unscaledDeltaTime, 0.f) / kRoomFade);
    // The tails ring on inside the reverbs after their sources stop: a pause or the mute cuts
    // them too, so that silence is silence.
    const float open = hold ? 0.f : std::clamp(AudioListener::volume, 0.f, 1.f);
    for (int i = 0; i < AudioMix::kRooms; ++i) {
      float& now = roomNow_[size_t(i)];
      now += (AudioMix::room()[size_t(i)] - now) * k;
      if (i < efx_->sends)
        efx_->slotf(efx_->slots[size_t(i)], AL_EFFECTSLOT_GAIN, now * kRoomWet[i] * open);
    }
  }
  for (Voice& v : voices_) {
    if (!v.owner) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    // This is how a sound that played out gives its voice back. The loop must skip it then,
    // because Hold and Place need an owner.
    if (state == AL_STOPPED) {
      Release(v);
      continue;
    }
    Hold(v, hold && v.owner->group != AudioGroup::Interface);
    Place(v);
  }
  // Buffers of clips nobody holds any more.
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    // Expired also means that no voice holds the clip, so the buffer is attached to no source and
    // can be deleted.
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
    // Repeats the test from Update, so the answer is right even before Update has removed a
    // finished entry. Paused counts as playing.
    return p.loop || p.pausedAt >= 0 ||
           Time::realtimeSinceStartup - p.start <= p.length / std::max(p.pitch, 0.05f);
  }
  for (const Voice& v : voices_) {
    if (v.owner != &src || v.oneShot) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    // The first match decides, since OnPlay keeps one main voice per source.
    return state == AL_PLAYING || state == AL_PAUSED || (state == AL_INITIAL && v.held);
  }
  return false;
}

int OpenALMixer::busyVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.owner; }));
}

}  // namespace ns
