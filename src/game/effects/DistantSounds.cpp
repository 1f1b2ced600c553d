/*
 * Counts down a random wait in game time, then plays one clip at a random point around the
 * listener and draws the next wait. Start must run first, since it seeds the generator behind
 * every draw. A call that finds nothing to play still uses up its turn.
 */
#include "game/effects/DistantSounds.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace ns {

float DistantSounds::Draw() {
  // splitmix64
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result stays below 1 and a scaled draw can serve
  // as an index.
  return float(z >> 40) / float(1u << 24);
}

void DistantSounds::Start() {
  state_ = Random::seed() ^ 0x5ca1ab1e0ddba11ull;
  wait_ = firstDelay + (maxGap - minGap) * 0.5f * Draw();
}

void DistantSounds::PlayNext() {
  if (kinds.empty() || emitters.empty()) return;
  const Transform* ear = AudioMix::Ear();
  if (!ear) return;
  int k = int(Draw() * float(kinds.size())) % int(kinds.size());
  // Steps 1 to size - 1 places on, so it cannot return to last_: with 4 kinds and k = 2 the result
  // is 3, 0 or 1.
  if (kinds.size() > 1 && k == last_)
    k = (k + 1 + int(Draw() * float(kinds.size() - 1))) % int(kinds.size());
  if (k == last_) return;  // a single kind cannot follow itself
  const Kind& kind = kinds[size_t(k)];
  if (kind.clips.empty()) return;
  const AudioClipPtr& clip =
      kind.clips[size_t(Draw() * float(kind.clips.size())) % kind.clips.size()];
  const float angle = Draw() * 6.2831853f;
  const float dist = minDistance + (maxDistance - minDistance) * Draw();
  Vector3 p = ear->position() + Vector3(std::sin(angle), 0, std::cos(angle)) * dist;
  // The height counts from the topmost parent, not from the ear itself.
  const Transform* root = ear;
  while (root->parent()) root = root->parent();
  p.y = root->position().y + kind.height;
  AudioSource* e = emitters[size_t(next_++) % emitters.size()];
  e->transform()->SetPosition(p);
  e->PlayOneShot(clip, kind.volume);
  last_ = k;
  ++played_;
}

void DistantSounds::Update() {
  const float dt = Time::deltaTime;
  if (dt <= 0) return;
  wait_ -= dt;
  if (wait_ > 0) return;
  PlayNext();
  wait_ = minGap + (maxGap - minGap) * Draw();
}

}  // namespace ns
