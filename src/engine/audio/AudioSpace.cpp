/*
 * Works out how much walls muffle each enabled source, and holds the mix-wide gains, room weights
 * and distance curve. A start may set a source's occlusion at once; after that Update refreshes a
 * target by raycasts and eases the current value toward it. Sources that are silent and past the
 * linger time are skipped, and without an ear nothing is updated.
 */
#include "engine/audio/AudioSpace.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"

namespace ns {

namespace {

std::vector<AudioSource*>& Sources() {
  static std::vector<AudioSource*> s;
  return s;
}

const GameObject* Root(const Transform* t) {
  while (t && t->parent()) t = t->parent();
  return t ? t->gameObject() : nullptr;
}

// Whether something on the mask stands between a and b; the source's own object tree does not
// count (a door hums through its own leaf), nor does anything within reach of the ear.
bool Blocked(const Vector3& a, const Vector3& b, const GameObject* own) {
  Vector3 from = a;
  // The ray passes through the source's own tree by restarting 2 cm beyond each such hit: with 5 m
  // left, d * 0.004 is 0.02 m. After four of these hits the end counts as clear, which bounds the
  // loop.
  for (int hop = 0; hop < 4; ++hop) {
    const Vector3 d = b - from;
    const float len = Vec3::Magnitude(d);
    if (len < 0.05f) return false;
    auto hit = Physics::Raycast(from, d, len, AudioMix::occlusionMask);
    if (!hit) return false;
    if (!own || Root(hit->transform) != own) return true;
    from = hit->point + d * (0.02f / len);
  }
  return false;
}

}  // namespace

void AudioSpace::Add(AudioSource* s) {
  auto& v = Sources();
  if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

void AudioSpace::Remove(AudioSource* s) {
  auto& v = Sources();
  v.erase(std::remove(v.begin(), v.end(), s), v.end());
}

float AudioSpace::Trace(const Transform& ear, const AudioSource& src) {
  const Transform* t = src.transform();
  if (!t) return 0;
  const Vector3 e = ear.position(), p = t->position();
  Vector3 flat = p - e;
  flat.y = 0;
  // A source straight above or below leaves no horizontal direction to normalise, so the x axis
  // stands in.
  const Vector3 side = Vec3::SqrMagnitude(flat) > 1e-6f
                           ? Vec3::Normalized(glm::cross(Vec3::up, flat))
                           : Vector3(1, 0, 0);
  const GameObject* own = Root(t);
  const Vector3 ends[3] = {p, p + side * kSpread, p - side * kSpread};
  int blocked = 0;
  for (const Vector3& end : ends) blocked += Blocked(e, end, own) ? 1 : 0;
  return float(blocked) / 3.f;
}

void AudioSpace::Starting(AudioSource& s) {
  const double now = Time::unscaledTime;
  // Worked out before lastStart_ is overwritten. A source that is playing, or that started within
  // the last 6 seconds, keeps its running fade instead of snapping.
  const bool fresh = now - s.lastStart_ > kLinger && !s.isPlaying();
  s.lastStart_ = now;
  if (!s.spatial() || !fresh) return;
  // A sound that starts behind a wall starts muffled, not clear and then fading.
  if (const Transform* ear = AudioMix::Ear()) {
    s.occlusion_ = s.occlusionTarget_ = Trace(*ear, s);
    s.nextOcclusionCheck_ = now + kCheckInterval;
  }
}

void AudioSpace::Update(float dt) {
  const Transform* ear = AudioMix::Ear();
  if (!ear) return;
  const double now = Time::unscaledTime;
  // The step depends on dt so that the fade takes the same time at any frame rate: 0.12 s closes 1
  // - 1/e, about 63%, of the gap.
  const float k = 1.f - std::exp(-std::max(dt, 0.f) / kSmoothing);
  int n = 0;
  for (AudioSource* s : Sources()) {
    if (!s->spatial()) {
      s->occlusion_ = s->occlusionTarget_ = 0;
      continue;
    }
    if (now - s->lastStart_ > kLinger && !s->isPlaying()) continue;
    if (now >= s->nextOcclusionCheck_) {
      s->occlusionTarget_ = Trace(*ear, *s);
      // Spread the checks over the frames instead of doing them all at once.
      s->nextOcclusionCheck_ = now + kCheckInterval + 0.01 * double(n++ % 5);
    }
    s->occlusion_ += (s->occlusionTarget_ - s->occlusion_) * k;
  }
}

void AudioMix::SetGroupGain(AudioGroup g, float gain) {
  groupGain_[size_t(g)] = std::clamp(gain, 0.f, 1.f);
}

void AudioMix::SetRoom(const std::array<float, kRooms>& weights) {
  for (int i = 0; i < kRooms; ++i) room_[size_t(i)] = std::clamp(weights[size_t(i)], 0.f, 1.f);
}

float AudioMix::DistanceGain(float minDistance, float maxDistance, float d) {
  const float ref = std::max(minDistance, 0.01f);
  const float far = std::max(maxDistance, ref * 1.5f);
  if (d <= ref) return 1;
  if (d >= far) return 0;
  // The inverse-distance gain is faded out over the last 40% of the range to reach 0 at far. With
  // min 1, max 10 and d 8, u is 0.5, the fade 0.5 and the gain 0.125 * 0.5 = 0.0625.
  const float u = std::clamp((d - 0.6f * far) / (0.4f * far), 0.f, 1.f);
  return (ref / d) * (1.f - u * u * (3.f - 2.f * u));
}

const Transform* AudioMix::Ear() {
  if (AudioListener* l = AudioListener::main()) return l->transform();
  if (Camera* c = Camera::main()) return c->transform();
  return nullptr;
}

void AudioMix::Reset() {
  masterGain = 1;
  groupGain_.fill(1);
  room_.fill(0);
  occlusionMask = 1;
  occludedGain = 0.45f;
  occludedTreble = 0.12f;
}

bool AudioListener::Holding() { return pause || Time::timeScale == 0; }

}  // namespace ns
