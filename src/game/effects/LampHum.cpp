/*
 * Shares a few looping voices among the lamps near the listener. Reassign only records wishes in
 * pending_; Update carries them out once a voice has faded, then sets its volume from the fade and
 * the lamp's level. Start sizes the per-voice and per-lamp arrays, so voices and lamps must be
 * filled before it and not grow afterwards.
 */
#include "game/effects/LampHum.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace ns {

float LampHum::Level(const Lamp& l) const {
  if (!l.light) return 0;
  if (!l.light->enabled() || !l.light->gameObject()->activeInHierarchy()) return 0;
  // Intensity 0.5 against a full 2 gives 0.25; the floor avoids dividing by zero.
  return std::clamp(l.light->intensity / std::max(l.fullIntensity, 1e-3f), 0.f, 1.f);
}

void LampHum::Start() {
  lampOf_.assign(voices.size(), -1);
  pending_.assign(voices.size(), -1);
  fade_.assign(voices.size(), 0.f);
  lastLevel_.assign(lamps.size(), 1.f);
  // Starting from the real levels keeps a lamp that is already dark from counting as a drop-out.
  for (size_t i = 0; i < lamps.size(); ++i) lastLevel_[i] = Level(lamps[i]);
  for (AudioSource* v : voices) {
    v->clip = humClip;
    v->loop = true;
    v->volume = 0;
  }
}

void LampHum::Reassign(const Vector3& ear) {
  // The nearest lamps that make a sound, within reach.
  std::vector<std::pair<float, int>> near;
  for (size_t i = 0; i < lamps.size(); ++i) {
    if (!lamps[i].light) continue;
    const float d = Vec3::Distance(lamps[i].position, ear);
    if (d <= reach) near.push_back({d, int(i)});
  }
  std::sort(near.begin(), near.end());
  // Sorted by distance, so the cut keeps the nearest: 7 lamps in reach and 4 voices leave the
  // first 4.
  if (near.size() > voices.size()) near.resize(voices.size());
  auto wanted = [&](int lamp) {
    return std::any_of(near.begin(), near.end(), [&](auto& p) { return p.second == lamp; });
  };
  auto served = [&](int lamp) {
    return std::find(lampOf_.begin(), lampOf_.end(), lamp) != lampOf_.end() ||
           std::find(pending_.begin(), pending_.end(), lamp) != pending_.end();
  };
  // -2 means leave without a new lamp yet; the loop below may replace it with one.
  for (size_t v = 0; v < voices.size(); ++v)
    if (lampOf_[v] >= 0 && !wanted(lampOf_[v])) pending_[v] = -2;  // let go
  for (auto& [d, lamp] : near) {
    if (served(lamp)) continue;
    for (size_t v = 0; v < voices.size(); ++v) {
      if (lampOf_[v] < 0 || pending_[v] == -2) {
        pending_[v] = lamp;
        break;
      }
    }
  }
}

void LampHum::Update() {
  const float dt = Time::deltaTime;
  if (dt <= 0 || voices.empty()) return;
  const Transform* ear = AudioMix::Ear();
  if (!ear) return;
  // Starts at zero, so the first update with a listener assigns at once.
  nextAssign_ -= dt;
  if (nextAssign_ <= 0) {
    nextAssign_ = kReassignEvery;
    Reassign(ear->position());
  }
  for (size_t v = 0; v < voices.size(); ++v) {
    AudioSource* s = voices[v];
    // A voice that must move fades out first, then jumps to its new lamp and fades in.
    const bool leaving = pending_[v] != -1 && lampOf_[v] >= 0;
    // With kFade 0.3 a frame of 0.03 s moves the fade by 0.1, down while leaving or idle and up
    // otherwise.
    fade_[v] = std::clamp(fade_[v] + (leaving || lampOf_[v] < 0 ? -dt : dt) / kFade, 0.f, 1.f);
    // An idle voice is already silent and moves at once; -2 turns into -1 here, which makes the
    // voice idle.
    if (pending_[v] != -1 && (lampOf_[v] < 0 || fade_[v] <= 0)) {
      lampOf_[v] = pending_[v] >= 0 ? pending_[v] : -1;
      pending_[v] = -1;
      if (lampOf_[v] >= 0) {
        s->transform()->SetPosition(lamps[size_t(lampOf_[v])].position);
        // A voice going straight from one lamp to another keeps its loop running.
        if (!s->isPlaying()) s->Play();
      }
    }
    if (lampOf_[v] < 0) {
      s->volume = 0;
      if (fade_[v] <= 0 && s->isPlaying()) s->Stop();
      continue;
    }
    const size_t l = size_t(lampOf_[v]);
    const float level = Level(lamps[l]);
    s->volume = humVolume * fade_[v] * level;
    // A tube that drops out snaps as it goes.
    if (lastLevel_[l] > 0.6f && level < 0.4f && !crackleClips.empty()) {
      // A private generator, so crackles take no draws from the game's; the higher bits are used
      // because the low ones repeat quickly.
      crackleDraw_ = crackleDraw_ * 1664525u + 1013904223u;
      // A one-shot plays at the source's volume times its scale; the hum may be down to
      // nothing right now, the snap is not.
      const float scale = crackleVolume * fade_[v] / std::max(s->volume, 0.05f);
      s->PlayOneShot(crackleClips[(crackleDraw_ >> 16) % crackleClips.size()],
                     std::min(scale, 20.f));
    }
    // Only served lamps are updated, so the value may be old when a voice arrives. Its fade is 0
    // on that frame, which makes a false snap silent.
    lastLevel_[l] = level;
  }
}

}  // namespace ns
