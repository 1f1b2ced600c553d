#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace ns {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1
  float length() const {
    return samples.empty() ? 0.f : float(samples.size()) / float(channels * sampleRate);
  }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioSource;

// What actually makes sound: OpenAL on desktop and web, a recording mixer headless.
class AudioMixer {
 public:
  virtual ~AudioMixer() = default;
  virtual void OnPlay(AudioSource& src, const AudioClipPtr& clip, bool oneShot) = 0;
  virtual void OnStop(AudioSource& src) = 0;
  virtual void OnSourceDestroyed(AudioSource& src) = 0;
  // Once per frame: positions, volumes, the listener.
  virtual void Update() = 0;
  virtual bool IsPlaying(const AudioSource& src) const = 0;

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

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1);
  bool isPlaying() const;

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
};

class AudioListener : public Component {
 public:
  static inline float volume = 1;  // 0 mutes everything
  static AudioListener* main();
  void OnEnable() override;
  void OnDisable() override;
};

// Headless mixer that logs every start and stop, so tests can assert what was heard.
class RecordingMixer : public AudioMixer {
 public:
  struct Entry {
    enum Kind { Play, OneShot, Stop } kind;
    std::string clip;
    std::string source;  // the source object's name
    double time;
  };
  std::vector<Entry> log;
  void OnPlay(AudioSource& src, const AudioClipPtr& clip, bool oneShot) override;
  void OnStop(AudioSource& src) override;
  void OnSourceDestroyed(AudioSource& src) override;
  void Update() override;
  bool IsPlaying(const AudioSource& src) const override;
  int CountPlays(const std::string& clipName) const;
};

}  // namespace ns
