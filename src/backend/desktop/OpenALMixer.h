#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

namespace ns {

// Plays the engine's audio sources through OpenAL: 3D sources at their transforms' positions
// with distance attenuation, the listener at the listener object (else the main camera),
// AudioListener::volume as the master gain and a shared pool of voices for one-shots. Without a
// sound device it runs silent, still answering isPlaying from the clips' lengths.
class OpenALMixer : public AudioMixer {
 public:
  static constexpr int kMaxVoices = 64;

  OpenALMixer();
  ~OpenALMixer() override;
  // Opens the default device; false (one log line) when there is none: the mixer stays usable.
  bool Open();
  // A loopback device instead: nothing reaches the speakers, Render pulls the mix (stereo,
  // float). False (one log line) when OpenAL has no loopback.
  bool OpenLoopback(int sampleRate);
  // The next `frames` frames of the mix, interleaved stereo; loopback only.
  void Render(float* out, int frames);
  bool silent() const { return !context_; }
  bool loopback() const { return loopback_; }

  void OnPlay(AudioSource& src, const AudioClipPtr& clip, bool oneShot) override;
  void OnPlayOneShot(AudioSource& src, const AudioClipPtr& clip, float volumeScale) override;
  void OnStop(AudioSource& src) override;
  void OnSourceDestroyed(AudioSource& src) override;
  void Update() override;
  bool IsPlaying(const AudioSource& src) const override;
  void OnPause(AudioSource& src, bool paused) override;
  void OnReset() override;

  int busyVoices() const;

 private:
  struct Voice {
    ALuint id = 0;
    AudioSource* owner = nullptr;
    bool oneShot = false;
    float oneShotGain = 1;  // the source's volume times the one-shot's scale, at its start
    AudioClipPtr clip;      // kept alive while it plays
  };
  struct SilentPlay {
    double start;
    float length;
    bool loop;
    float pitch;
    double pausedAt;  // < 0 while not paused
  };
  ALuint BufferFor(const AudioClipPtr& clip);
  Voice* FreeVoice();
  void Place(Voice& v);
  void Release(Voice& v);

  float oneShotScale_ = 1;  // volume scale of the one-shot being started
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::vector<Voice> voices_;
  struct Buffer {
    ALuint id = 0;
    std::weak_ptr<const AudioClip> clip;
  };
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  std::unordered_map<const AudioSource*, SilentPlay> silentPlays_;
  bool warnedFull_ = false;
  bool loopback_ = false;
  void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT
};

}  // namespace ns
