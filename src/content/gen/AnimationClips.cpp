/*
 * Builds key-framed clips from hand-set poses and sine swings, then bundles them into controllers
 * for the camera, lever, cabinet and smiler. Curve turns pose keys into the tracks of one child
 * path, Swing samples a limb's rotation, and both go through Euler to turn degrees into
 * quaternions. States are referred to by name, so the strings in the transitions and the default
 * state have to match the ones pushed. Each call makes new objects; nothing is cached here.
 */
#include "content/gen/AnimationClips.h"

#include <cmath>
#include <string>

namespace ns::content {
namespace {

using ClipPtr = AnimationClips::ClipPtr;

struct PoseKey {
  float t;
  Vector3 pos;
  Vector3 euler;  // pitch, yaw, roll
};

// Both tracks share the key times. With withPosition false the position track stays empty, so the
// {} positions in rotation-only keys go unused.
TransformCurve Curve(const std::string& path, std::initializer_list<PoseKey> keys,
                     bool withPosition = true) {
  TransformCurve c;
  c.path = path;
  for (const PoseKey& k : keys) {
    if (withPosition) c.position.push_back({k.t, k.pos});
    c.rotation.push_back({k.t, AnimationClips::Euler(k.euler.x, k.euler.y, k.euler.z)});
  }
  return c;
}

ClipPtr NewClip(const std::string& name, float length, bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  return c;
}

// Limb swing curve (rotation only) sampled from a sine.
TransformCurve Swing(const std::string& path, float length, float amplitude, float phase,
                     float bias, int samples = 8) {
  TransformCurve c;
  c.path = path;
  // Runs to i == samples so that the last key lands on length, one full turn of the sine after the
  // first; a looping clip then closes without a jump. With length 1.2, amplitude 28 and phase 0,
  // key 2 is at 0.3 s and 28 degrees.
  for (int i = 0; i <= samples; ++i) {
    const float t = length * float(i) / float(samples);
    const float a = bias + amplitude * std::sin(6.2831853f * (float(i) / float(samples)) + phase);
    c.rotation.push_back({t, AnimationClips::Euler(a, 0, 0)});
  }
  return c;
}

}  // namespace

// The rightmost factor acts first, so roll is applied, then pitch, then yaw. Reordering the
// product would change the poses that set more than one angle, such as {-20, 20, 70} in CamStart.
Quaternion AnimationClips::Euler(float pitch, float yaw, float roll) {
  const Quaternion qx = glm::angleAxis(glm::radians(pitch), Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(glm::radians(yaw), Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(glm::radians(roll), Vector3(0, 0, 1));
  return qy * qx * qz;
}

ClipPtr AnimationClips::CamIdle() {
  auto c = NewClip("camIdle", 4.f, true);
  c->curves.push_back(Curve("", {{0, {0, 0, 0}, {0, 0, 0}},
                                 {2, {0, -0.01f, 0}, {0.4f, 0, 0.2f}},
                                 {4, {0, 0, 0}, {0, 0, 0}}}));
  return c;
}

ClipPtr AnimationClips::CamWalk() {
  // One stride per half second at walking speed: the eye dips and sways towards the planted foot.
  auto c = NewClip("camWalk", 1.f, true);
  c->curves.push_back(Curve("", {{0.f, {0, 0, 0}, {0, 0, 0}},
                                 {0.25f, {0.025f, -0.045f, 0}, {0.6f, 0, -0.6f}},
                                 {0.5f, {0, 0, 0}, {0, 0, 0}},
                                 {0.75f, {-0.025f, -0.045f, 0}, {0.6f, 0, 0.6f}},
                                 {1.f, {0, 0, 0}, {0, 0, 0}}}));
  // The sounds fall on the two lowest points of the eye, y -0.045 at 0.25 s and 0.75 s.
  c->events = {{0.25f, "StepSound"}, {0.75f, "StepSound"}};
  return c;
}

ClipPtr AnimationClips::CamStart() {
  // Waking up: lying on the carpet, looking at the ceiling, rolling on the side, sitting up,
  // standing with a stagger.
  auto c = NewClip("startCamAnim", kCamStartLength, false);
  // Offsets are from the standing eye, so y -1.42 is down by the floor, and negative pitch looks
  // up. The last key is the rest pose, which hands the view back without a jump.
  c->curves.push_back(Curve("", {{0.f, {0, -1.42f, 0}, {-70, 0, 10}},
                                 {0.9f, {0, -1.42f, 0}, {-66, 8, 14}},
                                 {1.5f, {0.1f, -1.35f, 0}, {-20, 20, 70}},
                                 {2.3f, {0.05f, -0.85f, -0.1f}, {25, 10, 15}},
                                 {3.1f, {0, -0.25f, 0}, {10, -6, -6}},
                                 {3.6f, {0, 0.02f, 0}, {-2, 2, 3}},
                                 {kCamStartLength, {0, 0, 0}, {0, 0, 0}}}));
  c->events = {{kCamStartLength, "AnimEnd"}};
  return c;
}

ClipPtr AnimationClips::CamFall() {
  auto c = NewClip("fallCamAnim", 1.8f, false);
  // Starts 0.6 above the rest pose, drops to 0.9 below it within 0.12 s, then rises slowly;
  // FallSound sits on that lowest key.
  c->curves.push_back(Curve("", {{0.f, {0, 0.6f, 0}, {20, 0, 0}},
                                 {0.12f, {0, -0.9f, 0}, {45, 0, 8}},
                                 {0.5f, {0, -0.8f, 0}, {35, 0, 5}},
                                 {1.2f, {0, -0.15f, 0}, {6, 0, -2}},
                                 {1.8f, {0, 0, 0}, {0, 0, 0}}}));
  c->events = {{0.12f, "FallSound"}, {1.8f, "AnimEnd"}};
  return c;
}

// These clips carry no events and end about 1.3 below the rest pose. Only 1 and 2 have cases of
// their own: 0 and any other id get the default poses, while the name still carries the id given.
ClipPtr AnimationClips::CamDeath(int id) {
  auto c = NewClip("deathCamAnim_" + std::to_string(id), kDeathLength, false);
  switch (id) {
    case 1:  // thrown back, looking up past the monster
      c->curves.push_back(Curve("", {{0.f, {0, 0, 0}, {0, 0, 0}},
                                     {0.15f, {0, -0.05f, -0.2f}, {-15, 0, 4}},
                                     {0.8f, {0, -0.7f, -0.4f}, {-35, 0, -8}},
                                     {kDeathLength, {0, -1.3f, -0.5f}, {-60, 0, -12}}}));
      break;
    case 2:  // knees give way, the head drops forwards
      c->curves.push_back(Curve("", {{0.f, {0, 0, 0}, {0, 0, 0}},
                                     {0.4f, {0, -0.6f, 0.05f}, {15, 0, 3}},
                                     {1.f, {0, -0.9f, 0.2f}, {40, 0, -5}},
                                     {kDeathLength, {0, -1.25f, 0.35f}, {65, 0, -10}}}));
      break;
    default:  // shaken, then collapsing on the side
      c->curves.push_back(Curve("", {{0.f, {0, 0, 0}, {0, 0, 0}},
                                     {0.1f, {0.03f, -0.02f, 0}, {3, 0, 6}},
                                     {0.2f, {-0.03f, -0.04f, 0}, {-3, 0, -6}},
                                     {0.3f, {0.02f, -0.06f, 0}, {2, 0, 5}},
                                     {0.9f, {0.15f, -0.8f, 0}, {10, 0, 35}},
                                     {kDeathLength, {0.3f, -1.35f, 0}, {5, 0, 80}}}));
      break;
  }
  return c;
}

// IsWalking switches between Idle and Walk. The start and fall states lead out to Walk alone, and
// no transition leaves a death state.
AnimationClips::ControllerPtr AnimationClips::CameraController() {
  auto ctl = std::make_shared<AnimatorController>();
  ctl->states.push_back({"Idle", CamIdle(), 1});
  ctl->states.push_back({"Walk", CamWalk(), 1});
  ctl->states.push_back({"startCamAnim", CamStart(), 1});
  ctl->states.push_back({"fallCamAnim", CamFall(), 1});
  for (int i = 0; i < 3; ++i)
    ctl->states.push_back({"deathCamAnim_" + std::to_string(i), CamDeath(i), 1});
  // The intro and the fall end in the rest pose, so walking may start from their last frame.
  for (const char* from : {"Idle", "startCamAnim", "fallCamAnim"})
    ctl->transitions.push_back({from, "Walk", "IsWalking", true});
  ctl->transitions.push_back({"Walk", "Idle", "IsWalking", false});
  ctl->defaultState = "Idle";
  return ctl;
}

ClipPtr AnimationClips::LeverIdle() {
  auto c = NewClip("leverIdle", 1.f, true);
  // Two equal keys hold the handle at 25 degrees, the angle at which Activate begins, so the pull
  // starts without a jump.
  c->curves.push_back(Curve("Handle", {{0, {}, {25, 0, 0}}, {1, {}, {25, 0, 0}}}, false));
  return c;
}

ClipPtr AnimationClips::LeverActivate() {
  auto c = NewClip("Activate", 0.7f, false);
  // The handle gives a little to 38 degrees, is thrown to 160, swings back to 150 and settles at
  // 155, well away from the Idle angle.
  c->curves.push_back(Curve("Handle",
                            {{0.f, {}, {25, 0, 0}},
                             {0.15f, {}, {38, 0, 0}},
                             {0.45f, {}, {160, 0, 0}},
                             {0.55f, {}, {150, 0, 0}},
                             {0.7f, {}, {155, 0, 0}}},
                            false));
  return c;
}

AnimationClips::ControllerPtr AnimationClips::LeverController() {
  auto ctl = std::make_shared<AnimatorController>();
  ctl->states.push_back({"Idle", LeverIdle(), 1});
  ctl->states.push_back({"Activate", LeverActivate(), 1});
  ctl->defaultState = "Idle";
  return ctl;
}

ClipPtr AnimationClips::CabinetClosed() {
  auto c = NewClip("cabinetClosed", 1.f, true);
  c->curves.push_back(Curve("Door", {{0, {}, {0, 0, 0}}, {1, {}, {0, 0, 0}}}, false));
  return c;
}

ClipPtr AnimationClips::CabinetOpenClose() {
  auto c = NewClip("lockerAnim", 1.4f, false);
  // Opens to 95 degrees in 0.4 s, stays open until 0.8 s, then swings shut, with the last 2
  // degrees taking 0.15 s. Ending at 0 matches the Closed state.
  c->curves.push_back(Curve("Door",
                            {{0.f, {}, {0, 0, 0}},
                             {0.4f, {}, {0, -95, 0}},
                             {0.8f, {}, {0, -95, 0}},
                             {1.25f, {}, {0, -2, 0}},
                             {1.4f, {}, {0, 0, 0}}},
                            false));
  c->events = {{1.4f, "AnimEnd"}};
  return c;
}

ClipPtr AnimationClips::CabinetBurstOpen() {
  auto c = NewClip("lockerBurstOpen", 0.45f, false);
  // Unlike lockerAnim this one ends open: the door flies to 170 degrees, rebounds to 150 and rests
  // at 155.
  c->curves.push_back(Curve("Door",
                            {{0.f, {}, {0, 0, 0}},
                             {0.12f, {}, {0, -170, 0}},
                             {0.3f, {}, {0, -150, 0}},
                             {0.45f, {}, {0, -155, 0}}},
                            false));
  c->events = {{0.45f, "AnimEnd"}};
  return c;
}

AnimationClips::ControllerPtr AnimationClips::CabinetController() {
  auto ctl = std::make_shared<AnimatorController>();
  ctl->states.push_back({"Closed", CabinetClosed(), 1});
  ctl->states.push_back({"lockerAnim", CabinetOpenClose(), 1});
  ctl->states.push_back({"lockerBurstOpen", CabinetBurstOpen(), 1});
  ctl->defaultState = "Closed";
  return ctl;
}

ClipPtr AnimationClips::SmilerIdle() {
  auto c = NewClip("smilerIdle", 3.f, true);
  c->curves.push_back(Curve(
      "Body",
      {{0, {0, 0, 0}, {4, 0, 0}}, {1.5f, {0, -0.03f, 0}, {7, 3, 2}}, {3, {0, 0, 0}, {4, 0, 0}}}));
  // The arms drift between about -1 and 5 degrees: bias 2, amplitude 3. The right one is 1.5 rad
  // ahead, so the two don't move in step.
  c->curves.push_back(Swing("ArmL", 3.f, 3, 0, 2));
  c->curves.push_back(Swing("ArmR", 3.f, 3, 1.5f, 2));
  // Zero amplitude gives three keys at 0 degrees, which holds the legs straight; Walk swings the
  // same paths by 28 degrees.
  c->curves.push_back(Swing("LegL", 3.f, 0, 0, 0, 2));
  c->curves.push_back(Swing("LegR", 3.f, 0, 0, 0, 2));
  return c;
}

ClipPtr AnimationClips::SmilerWalk() {
  // A long, loping gait: legs swing opposite, arms hang and swing late.
  const float len = 1.2f;
  auto c = NewClip("smilerWalk", len, true);
  c->curves.push_back(Curve("Body", {{0.f, {0, 0, 0}, {8, 0, 0}},
                                     {0.3f, {0, -0.06f, 0}, {10, 0, 3}},
                                     {0.6f, {0, 0, 0}, {8, 0, 0}},
                                     {0.9f, {0, -0.06f, 0}, {10, 0, -3}},
                                     {len, {0, 0, 0}, {8, 0, 0}}}));
  // At 0.3 s LegL is at 28 degrees and LegR at -28, and at 0.9 s the reverse, the same moments as
  // the body's dips and the step sounds.
  c->curves.push_back(Swing("LegL", len, 28, 0, 0));
  c->curves.push_back(Swing("LegR", len, 28, 3.14159f, 0));
  // Each arm goes with the opposite leg, shifted by 0.6 rad, which is about 0.11 s of the 1.2 s
  // cycle.
  c->curves.push_back(Swing("ArmL", len, 18, 3.14159f + 0.6f, 0));
  c->curves.push_back(Swing("ArmR", len, 18, 0.6f, 0));
  c->events = {{0.3f, "StepSound"}, {0.9f, "StepSound"}};
  return c;
}

ClipPtr AnimationClips::SmilerAttack() {
  auto c = NewClip("Attack", 1.f, false);
  // A short lunge: the face must stay in front of the dying player's eye, not pass through it.
  c->curves.push_back(Curve("Body", {{0.f, {0, 0, 0}, {8, 0, 0}},
                                     {0.15f, {0, 0.06f, 0.12f}, {-6, 0, 0}},
                                     {0.5f, {0, 0.02f, 0.18f}, {6, 0, 0}},
                                     {1.f, {0, 0, 0.15f}, {5, 0, 0}}}));
  // Both arms share one set of keys: to -160 degrees by 0.15 s, then back to about -100, where the
  // clip leaves them.
  for (const char* arm : {"ArmL", "ArmR"})
    c->curves.push_back(Curve(arm,
                              {{0.f, {}, {0, 0, 0}},
                               {0.15f, {}, {-160, 0, 0}},
                               {0.5f, {}, {-95, 0, 0}},
                               {1.f, {}, {-100, 0, 0}}},
                              false));
  return c;
}

AnimationClips::ControllerPtr AnimationClips::SmilerController() {
  auto ctl = std::make_shared<AnimatorController>();
  ctl->states.push_back({"Idle", SmilerIdle(), 1});
  ctl->states.push_back({"Walk", SmilerWalk(), 1});
  ctl->states.push_back({"Attack", SmilerAttack(), 1});
  // Attack appears in neither transition, so a change of IsWalking leads neither into it nor out
  // of it.
  ctl->transitions.push_back({"Idle", "Walk", "IsWalking", true});
  ctl->transitions.push_back({"Walk", "Idle", "IsWalking", false});
  ctl->defaultState = "Idle";
  return ctl;
}

}  // namespace ns::content
