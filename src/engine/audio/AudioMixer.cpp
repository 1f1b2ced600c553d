/*
 * Holds the one mixer in use and ties audio to the engine on first access. Current() falls back to
 * a RecordingMixer, so callers get a valid reference without any setup.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSpace.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace ns {

namespace {

std::unique_ptr<AudioMixer>& Slot() {
  static std::unique_ptr<AudioMixer> m;
  return m;
}

void EnsureModule() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Engine::AddHook(Engine::Phase::Animate, [] {
    AudioSpace::Update(Time::unscaledDeltaTime);
    AudioMixer::Current().Update();
  });
  Engine::AddResetHandler([] {
    AudioMixer::Current().OnReset();
    AudioListener::volume = 1;
    AudioListener::pause = false;
    AudioMix::Reset();
  });
}

}  // namespace

AudioMixer& AudioMixer::Current() {
  EnsureModule();
  auto& m = Slot();
  if (!m) m = std::make_unique<RecordingMixer>();
  return *m;
}

void AudioMixer::SetCurrent(std::unique_ptr<AudioMixer> m) {
  EnsureModule();
  // Null brings back the default mixer, so the slot is not left empty. The old mixer is destroyed
  // here, which ends references taken from Current().
  Slot() = m ? std::move(m) : std::make_unique<RecordingMixer>();
}

}  // namespace ns
