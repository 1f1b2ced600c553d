#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace ns {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;

  // Sounds are made in float and kept as 16-bit PCM, the form OpenAL plays: every generated
  // clip stays loaded for the whole run, so a float copy would hold twice the memory.
  // Rounds each sample to the nearest step; beyond -1..1 is clipped, and NaN is silence.
  void SetSamples(std::span<const float> samples);
  // Interleaved, full scale at +-kFullScale.
  const std::vector<int16_t>& pcm() const { return pcm_; }
  size_t sampleCount() const { return pcm_.size(); }
  // Sample i back in -1..1.
  float Sample(size_t i) const { return float(pcm_[i]) / kFullScale; }
  float length() const {
    return pcm_.empty() ? 0.f : float(pcm_.size()) / float(channels * sampleRate);
  }
  static constexpr float kFullScale = 32767.f;

 private:
  std::vector<int16_t> pcm_;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioSource;
class Transform;

// What a source is for decides how the mix treats it: the game ducks the ambience under the
// stingers, interface sounds ignore the pause, only the world's sounds are heard in the room.
enum class AudioGroup : uint8_t { World, Ambience, Music, Stinger, Interface };
constexpr int kAudioGroups = 5;

// The state of the mix that the game steers and every mixer follows.
class AudioMix {
 public:
  // The master volume, on top of AudioListener::volume (the mute).
  static inline float masterGain = 1;
  static float GroupGain(AudioGroup g) { return groupGain_[size_t(g)]; }
  static void SetGroupGain(AudioGroup g, float gain);

  // The acoustic spaces the listener can stand in, as weights towards which the mixer
  // crossfades its reverbs; all zero is a dry mix.
  enum Room { Corridor, Hall, Cabinet };
  static constexpr int kRooms = 3;
  static const std::array<float, kRooms>& room() { return room_; }
  static void SetRoom(const std::array<float, kRooms>& weights);

  // Layers whose colliders stand between the listener and a 3D source.
  static inline uint32_t occlusionMask = 1;
  // What is left of a fully occluded source: its level, and its treble on top of that.
  static inline float occludedGain = 0.45f, occludedTreble = 0.12f;

  // The level of a 3D source at distance d: full inside minDistance, falling as 1/d beyond it
  // and fading out smoothly towards maxDistance, so nothing stops with a jump at the edge.
  static float DistanceGain(float minDistance, float maxDistance, float d);
  // The ear: the active listener, else the main camera; null when there is neither.
  static const Transform* Ear();

  // Back to a neutral mix (tests, a reset world).
  static void Reset();

 private:
  static inline std::array<float, kAudioGroups> groupGain_{1, 1, 1, 1, 1};
  static inline std::array<float, kRooms> room_{0, 0, 0};
};

// What actually makes sound: OpenAL on desktop and web, a recording mixer headless.
class AudioMixer {
 public:
  virtual ~AudioMixer() = default;
  virtual void OnPlay(AudioSource& src, const AudioClipPtr& clip, bool oneShot) = 0;
  // A one-shot mixed at volumeScale times the source's volume. Mixers that keep a gain per
  // voice override this; the default ignores the scale.
  virtual void OnPlayOneShot(AudioSource& src, const AudioClipPtr& clip, float volumeScale) {
    (void)volumeScale;
    OnPlay(src, clip, true);
  }
  virtual void OnStop(AudioSource& src) = 0;
  virtual void OnSourceDestroyed(AudioSource& src) = 0;
  // Once per frame: positions, volumes, the listener.
  virtual void Update() = 0;
  virtual bool IsPlaying(const AudioSource& src) const = 0;
  // Pause holds the source's clip where it is; resuming continues from there.
  virtual void OnPause(AudioSource& src, bool paused) {
    (void)src;
    (void)paused;
  }
  // The world was reset: every source is gone.
  virtual void OnReset() {}

  // The recording mixer until a backend sets another; null puts a recording mixer back.
  static AudioMixer& Current();
  static void SetCurrent(std::unique_ptr<AudioMixer> m);
};

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;  // 0 flat, 1 fully 3D
  float minDistance = 1, maxDistance = 30;
  bool mute = false;
  AudioGroup group = AudioGroup::World;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1);
  bool isPlaying() const;

  bool isPaused() const { return paused_; }
  // Heard as a point in the world (3D, mono clip, positioned and attenuated)?
  bool spatial() const { return spatialBlend >= 0.5f; }
  // How much the walls stand between the listener and this source, 0 clear to 1 blocked,
  // smoothed; kept up to date while the source sounds.
  float occlusion() const { return occlusion_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSpace;
  void WillStart();
  bool paused_ = false;
  float occlusion_ = 0, occlusionTarget_ = 0;
  double nextOcclusionCheck_ = 0;
  double lastStart_ = -1e9;  // unscaled time of the last Play or PlayOneShot
};

class AudioListener : public Component {
 public:
  static inline float volume = 1;  // 0 mutes everything
  // Holds every source but the interface's where it is (an ad is showing); the game's pause
  // (time scale 0) holds them too.
  static inline bool pause = false;
  static bool Holding();
  static AudioListener* main();
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// Headless mixer that logs every start and stop, so tests can assert what was heard.
class RecordingMixer : public AudioMixer {
 public:
  struct Entry {
    // End: a clip that was not looping played its length.
    enum Kind { Play, OneShot, Stop, End } kind;
    std::string clip;
    std::string source;  // the source object's name
    double time;         // Time::realtimeSinceStartup
    bool loop = false;
    float volume = 1;  // the source's volume times the one-shot scale
  };
  // Oldest first; holds at most about kMaxLogEntries (the oldest are dropped).
  std::vector<Entry> log;
  static constexpr size_t kMaxLogEntries = 4096;
  void OnPlay(AudioSource& src, const AudioClipPtr& clip, bool oneShot) override;
  void OnPlayOneShot(AudioSource& src, const AudioClipPtr& clip, float volumeScale) override;
  void OnStop(AudioSource& src) override;
  void OnSourceDestroyed(AudioSource& src) override;
  void Update() override;
  bool IsPlaying(const AudioSource& src) const override;
  void OnPause(AudioSource& src, bool paused) override;
  void OnReset() override;
  // Starts (Play and OneShot) of the clip.
  int CountPlays(const std::string& clipName) const;
  int Count(Entry::Kind kind, const std::string& clipName) const;
  // Whether the clip was started on a source of the given object name.
  bool Heard(const std::string& clipName, const std::string& sourceName) const;
  // Voices sounding now (the main clip of each source and its one-shots).
  int ActiveVoices() const;

 private:
  struct Voice {
    const AudioSource* src;
    std::string clip, source;
    double end;     // realtime at which it ends; ignored while looping
    double paused;  // realtime at which it was paused, or < 0
    bool loop, oneShot;
  };
  void Expire(double now);
  std::vector<Voice> voices_;
};

}  // namespace ns
