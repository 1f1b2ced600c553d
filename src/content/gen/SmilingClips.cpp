/*
 * Computes the figure's four motions from sine waves and hand-set keys and hands them out as the
 * states of one animator controller. Controller calls the clip makers, which name a curve after
 * each moving part and fill it through Sampled for smooth swings or Keyed for uneven poses. Only
 * "Body" gets position keys; head, arms and legs are merely rotated about their pivots. The three
 * looping clips end on the pose they start with, so they repeat without a jump, while Attack plays
 * once and ends in a different pose.
 */
#include <cmath>
#include <string>

#include "content/gen/SmilingAssets.h"

namespace ns::content {
namespace {

using ClipPtr = AnimationClips::ClipPtr;
constexpr float kTau = 6.2831853f;

ClipPtr NewClip(const char* name, float length, bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  return c;
}

// A rotation-only curve sampled from pitch(t), yaw(t) and roll(t) over one loop.
template <class F>
TransformCurve Sampled(const std::string& path, float length, int samples, F euler) {
  TransformCurve c;
  c.path = path;
  for (int i = 0; i <= samples; ++i) {
    // The callback receives the fraction of the loop, 0 to 1, not seconds. Both ends are sampled,
    // so 8 samples give 9 keys, and the last matches the first only if the callback has a whole
    // number of periods.
    const float f = float(i) / float(samples);
    const Vector3 e = euler(f);
    c.rotation.push_back({length * f, AnimationClips::Euler(e.x, e.y, e.z)});
  }
  return c;
}

struct Key {
  float t;
  Vector3 pos;
  Vector3 euler;
};
TransformCurve Keyed(const std::string& path, std::initializer_list<Key> keys, bool withPos) {
  TransformCurve c;
  c.path = path;
  for (const Key& k : keys) {
    // Callers passing false leave pos at zero; keying it would put the part at its parent's origin
    // instead of leaving its position out of the curve.
    if (withPos) c.position.push_back({k.t, k.pos});
    c.rotation.push_back({k.t, AnimationClips::Euler(k.euler.x, k.euler.y, k.euler.z)});
  }
  return c;
}

// The running gait, bent forward: the upper body dips on every footfall, the legs swing wide,
// the arms reach ahead of it and the head jerks from side to side on its own beat.
ClipPtr Run(const char* name, float len, float lean, float armPitch, float armSwing,
            float armSpread, float legSwing, float headPitch, float twitch) {
  auto c = NewClip(name, len, true);
  const float hip = SmilingAssets::kHipHeight;
  TransformCurve body = Sampled("Body", len, 8, [&](float f) {
    // Two dips per loop against one roll from side to side. With lean 36 the pitch runs between 39
    // and 33. Eight samples catch each dip at its peak, middle and trough; two would land on peaks
    // only and flatten it.
    return Vector3(lean + 3.f * std::cos(2 * kTau * f), 0, 4.f * std::sin(kTau * f));
  });
  for (int i = 0; i <= 8; ++i) {
    const float f = float(i) / 8.f;
    // Lowest, at hip - 0.06, just when the pitch is deepest (f = 0 and 0.5), and back at hip
    // height at f = 0.25 and 0.75, when the legs are widest apart.
    body.position.push_back({len * f, {0, hip - 0.03f + 0.03f * -std::cos(2 * kTau * f), 0}});
  }
  c->curves.push_back(body);
  c->curves.push_back(Sampled(
      "LegL", len, 8, [&](float f) { return Vector3(legSwing * std::sin(kTau * f), 0, 0); }));
  c->curves.push_back(Sampled(
      "LegR", len, 8, [&](float f) { return Vector3(-legSwing * std::sin(kTau * f), 0, 0); }));
  // The 0.7 radians put the arms about a ninth of a loop ahead of the legs, so the limbs don't all
  // turn back at once.
  c->curves.push_back(Sampled("Body/ArmL", len, 8, [&](float f) {
    return Vector3(armPitch + armSwing * std::sin(kTau * f + 0.7f), 0, -armSpread);
  }));
  c->curves.push_back(Sampled("Body/ArmR", len, 8, [&](float f) {
    return Vector3(armPitch - armSwing * std::sin(kTau * f + 0.7f), 0, armSpread);
  }));
  // Uneven jerks: held tilts with quick snaps between them.
  c->curves.push_back(Keyed("Body/Head",
                            {{0.f, {}, {headPitch, 0, twitch}},
                             {len * 0.3f, {}, {headPitch, 4, twitch}},
                             {len * 0.36f, {}, {headPitch - 6, -3, -twitch * 0.6f}},
                             {len * 0.7f, {}, {headPitch - 4, -5, -twitch * 0.5f}},
                             {len * 0.76f, {}, {headPitch + 3, 2, twitch * 1.3f}},
                             {len, {}, {headPitch, 0, twitch}}},
                            false));
  return c;
}

ClipPtr Idle() {
  const float len = 3.f;
  auto c = NewClip("smilingIdle", len, true);
  c->curves.push_back(Keyed("Body",
                            {{0, {0, SmilingAssets::kHipHeight, 0}, {22, 0, 0}},
                             {1.5f, {0, SmilingAssets::kHipHeight - 0.02f, 0}, {25, 0, 2}},
                             {len, {0, SmilingAssets::kHipHeight, 0}, {22, 0, 0}}},
                            true));
  c->curves.push_back(
      Keyed("Body/Head", {{0, {}, {-18, 0, 24}}, {1.5f, {}, {-20, 4, 28}}, {len, {}, {-18, 0, 24}}},
            false));
  // The arms sway 2 radians apart, nearly a third of the loop, so they never move as a mirrored
  // pair.
  c->curves.push_back(Sampled(
      "Body/ArmL", len, 6, [](float f) { return Vector3(-18 + 4 * std::sin(kTau * f), 0, -4); }));
  c->curves.push_back(Sampled("Body/ArmR", len, 6, [](float f) {
    return Vector3(-18 + 4 * std::sin(kTau * f + 2.f), 0, 4);
  }));
  c->curves.push_back(Keyed("LegL", {{0, {}, {0, 0, 0}}, {len, {}, {0, 0, 0}}}, false));
  c->curves.push_back(Keyed("LegR", {{0, {}, {0, 0, 0}}, {len, {}, {0, 0, 0}}}, false));
  return c;
}

ClipPtr Attack() {
  // It rears up over the player, its face tipped down at theirs, and its hands close round
  // the head.
  auto c = NewClip("Attack", 0.9f, false);
  const float hip = SmilingAssets::kHipHeight;
  c->curves.push_back(Keyed("Body",
                            {{0.f, {0, hip, 0}, {30, 0, 0}},
                             {0.18f, {0, hip + 0.08f, 0.1f}, {-8, 0, 0}},
                             {0.5f, {0, hip + 0.05f, 0.14f}, {2, 0, 0}},
                             {0.9f, {0, hip + 0.04f, 0.14f}, {4, 0, 2}}},
                            true));
  c->curves.push_back(Keyed("Body/Head",
                            {{0.f, {}, {-28, 0, 10}},
                             {0.18f, {}, {10, 0, -6}},
                             {0.5f, {}, {24, 0, 12}},
                             {0.9f, {}, {22, 0, 18}}},
                            false));
  // Roll is mirrored by side, negative being outwards for the left arm. That arm goes -10, -30,
  // then 12 and 16: it spreads first and then swings inwards past the middle.
  for (float side : {-1.f, 1.f})
    c->curves.push_back(Keyed(side < 0 ? "Body/ArmL" : "Body/ArmR",
                              {{0.f, {}, {-110, 0, 10 * side}},
                               {0.18f, {}, {-165, 0, 30 * side}},
                               {0.5f, {}, {-120, 0, -12 * side}},
                               {0.9f, {}, {-115, 0, -16 * side}}},
                              false));
  return c;
}

}  // namespace

AnimationClips::ControllerPtr SmilingAssets::Controller() {
  auto ctl = std::make_shared<AnimatorController>();
  ctl->states.push_back({"Idle", Idle(), 1});
  // The head hangs from the body, so its negative pitch offsets the lean: 36 - 34 leaves the face
  // nearly level while running. The arms swing between -120 and -96 here, and between -151 and
  // -119 in the faster "Nearby".
  ctl->states.push_back({"Chase", Run("smilingChase", 0.42f, 36, -108, 12, 8, 44, -34, 9), 1});
  ctl->states.push_back({"Nearby", Run("smilingNearby", 0.32f, 30, -135, 16, 16, 52, -22, 15), 1});
  ctl->states.push_back({"Attack", Attack(), 1});
  ctl->defaultState = "Idle";
  return ctl;
}

}  // namespace ns::content
