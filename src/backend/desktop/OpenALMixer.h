#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

namespace ns {

struct OpenALEfx;

// Plays the engine's audio sources through OpenAL. 3D sources sit at their transforms with the
// engine's distance curve and occlusion (a level drop, and with EFX a low-pass); the listener
// is the listener object (else the main camera); AudioListener::volume times the master gain is
// the master bus, with OpenAL Soft's output limiter behind it; a shared pool of voices plays
// the one-shots. Every voice but the interface's holds while the game is paused or an ad
// shows. With EFX the world's sounds also feed three reverbs (corridor, hall, cabinet) whose
// levels follow the room weights; without EFX (the browser) the mix stays dry. Without a sound
// device it runs silent, still answering isPlaying from the clips' lengths.
class OpenALMixer : public AudioMixer {
 public:
  static constexpr int kMaxVoices = 64;
  // Headroom of the master bus, so that a loud moment rarely reaches the limiter.
  static constexpr float kHeadroom = 0.6f;
  // How fast the reverbs follow the room weights (time constant, seconds).
  static constexpr float kRoomFade = 0.6f;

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
  bool hasEfx() const { return efx_ != nullptr; }
  // Where the reverbs stand now (they trail the room weights).
  const std::array<float, AudioMix::kRooms>& roomLevels() const { return roomNow_; }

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
    bool held = false;        // by the game's pause or an ad
    bool userPaused = false;  // by the source's own Pause
    float oneShotGain = 1;    // the source's volume times the one-shot's scale, at its start
    AudioClipPtr clip;        // kept alive while it plays
  };
  struct SilentPlay {
    double start;
    float length;
    bool loop;
    float pitch;
    double pausedAt;  // < 0 while not paused
  };
  bool Finish(const char* what);
  void SetUpEfx();
  ALuint BufferFor(const AudioClipPtr& clip);
  Voice* FreeVoice();
  void Place(Voice& v);
  void Release(Voice& v);
  void Hold(Voice& v, bool hold);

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
  bool holding_ = false;
  void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT
  std::unique_ptr<OpenALEfx> efx_;
  std::array<float, AudioMix::kRooms> roomNow_{0, 0, 0};
};

}  // namespace ns
