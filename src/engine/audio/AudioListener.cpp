/*
 * Keeps the enabled listeners in the order they were enabled, without duplicates; main() is the
 * one enabled longest, or null when there is none.
 */
#include <algorithm>
#include <vector>

#include "engine/audio/Audio.h"

namespace ns {

namespace {
std::vector<AudioListener*>& Listeners() {
  static std::vector<AudioListener*> l;
  return l;
}
void Drop(AudioListener* a) {
  auto& l = Listeners();
  l.erase(std::remove(l.begin(), l.end(), a), l.end());
}
}  // namespace

AudioListener* AudioListener::main() {
  auto& l = Listeners();
  return l.empty() ? nullptr : l.front();
}

void AudioListener::OnEnable() {
  if (std::find(Listeners().begin(), Listeners().end(), this) == Listeners().end())
    Listeners().push_back(this);
}

void AudioListener::OnDisable() { Drop(this); }
// A second drop after OnDisable finds nothing and changes nothing.
void AudioListener::OnDestroy() { Drop(this); }

}  // namespace ns
