/*
 * Builds the keyframed motion of doors, gates and buttons as animator controllers, which
 * DoorAssets::Build stores for the run. Small helpers turn key lists into curves, clip functions
 * combine curves with timed events, and the controller functions register the clips under state
 * names. Curves find their targets by child path, so the names and nesting of the animated objects
 * must match these strings. States that follow one another begin and end in matching poses, which
 * keeps parts from jumping when played in that order.
 */
#include <string>

#include "content/gen/DoorAssets.h"

namespace ns::content {
namespace {

using ClipPtr = AnimationClips::ClipPtr;

// The clip comes back without curves; callers append them. Events are optional, and a clip made
// without them reports nothing when it ends.
ClipPtr MakeClip(const std::string& name, float length, bool loop,
                 std::vector<AnimationEvent> events = {}) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  c->events = std::move(events);
  return c;
}

// Yaw keys (degrees) for a child turning about its vertical axis.
TransformCurve YawKeys(const std::string& path,
                       std::initializer_list<std::pair<float, float>> keys) {
  TransformCurve c;
  c.path = path;
  // Keys are kept in the order given, without sorting, so list them by rising time.
  for (auto [t, yaw] : keys) c.rotation.push_back({t, AnimationClips::Euler(0, yaw, 0)});
  return c;
}

TransformCurve RollKeys(const std::string& path,
                        std::initializer_list<std::pair<float, float>> keys) {
  TransformCurve c;
  c.path = path;
  for (auto [t, roll] : keys) c.rotation.push_back({t, AnimationClips::Euler(0, 0, roll)});
  return c;
}

TransformCurve MoveKeys(const std::string& path, std::initializer_list<Key<Vector3>> keys) {
  TransformCurve c;
  c.path = path;
  c.position.assign(keys.begin(), keys.end());
  return c;
}

// Degrees; the sign chosen per side decides which way the leaf swings.
constexpr float kSwing = 90.f;
// Seconds. Each duration serves as clip length, last key and AnimEnd time, so changing it moves
// all three, but not the keys in between.
constexpr float kOpenTime = 0.85f;
constexpr float kCloseTime = 0.75f;

// The handle turns down as the latch is drawn, then springs back.
TransformCurve HandleTurn(float length) {
  // The handle is back level at 0.42 s, so length must be greater than that to keep the keys in
  // order. The last key holds it level to the end.
  return RollKeys("Hinge/Leaf/Handle",
                  {{0.f, 0.f}, {0.08f, -35.f}, {0.3f, -35.f}, {0.42f, 0.f}, {length, 0.f}});
}

ClipPtr DoorOpen(int side) {
  // Side 0 passes through 5.4, 55.8 and 83.7 degrees to 90; side 1 mirrors this to -90.
  const float to = side == 0 ? kSwing : -kSwing;
  auto c = MakeClip("Open_" + std::to_string(side), kOpenTime, false, {{kOpenTime, "AnimEnd"}});
  // A quick push, then the leaf slows as it swings wide.
  c->curves.push_back(YawKeys(
      "Hinge",
      {{0.f, 0.f}, {0.12f, to * 0.06f}, {0.4f, to * 0.62f}, {0.65f, to * 0.93f}, {kOpenTime, to}}));
  c->curves.push_back(HandleTurn(kOpenTime));
  return c;
}

ClipPtr DoorClose(int side) {
  // Starts where Open of the same side ends. Playing the other side's Close would make the leaf
  // jump across the frame. From 90 the keys give 70.2, 7.2, then -1.08 for the bounce, and 0.
  const float from = side == 0 ? kSwing : -kSwing;
  auto c = MakeClip("Close_" + std::to_string(side), kCloseTime, false, {{kCloseTime, "AnimEnd"}});
  // Gathers speed and lands in the frame with a small bounce.
  c->curves.push_back(YawKeys("Hinge", {{0.f, from},
                                        {0.3f, from * 0.78f},
                                        {0.6f, from * 0.08f},
                                        {0.66f, -from * 0.012f},
                                        {kCloseTime, 0.f}}));
  return c;
}

ClipPtr DoorLocked() {
  // The leaf knocks against the bolt a few times and the handle will not go down.
  auto c = MakeClip("Locked", 0.6f, false);
  // Both curves return to zero by the clip's end, leaving the door as it was in Closed.
  c->curves.push_back(YawKeys("Hinge", {{0.f, 0.f},
                                        {0.06f, 1.2f},
                                        {0.12f, -0.2f},
                                        {0.2f, 1.f},
                                        {0.27f, -0.2f},
                                        {0.36f, 0.7f},
                                        {0.44f, 0.f},
                                        {0.6f, 0.f}}));
  c->curves.push_back(RollKeys("Hinge/Leaf/Handle", {{0.f, 0.f},
                                                     {0.05f, -12.f},
                                                     {0.12f, -2.f},
                                                     {0.19f, -12.f},
                                                     {0.26f, -2.f},
                                                     {0.34f, -10.f},
                                                     {0.45f, 0.f},
                                                     {0.6f, 0.f}}));
  return c;
}

}  // namespace

AnimationClips::ControllerPtr DoorAssets::DoorController() {
  auto ctl = std::make_shared<AnimatorController>();
  auto closed = MakeClip("doorClosed", 1.f, true);
  closed->curves.push_back(YawKeys("Hinge", {{0.f, 0.f}, {1.f, 0.f}}));
  ctl->states.push_back({"Closed", closed, 1});
  // The side number becomes the state name's suffix, so renaming here breaks whoever plays these
  // states by name.
  for (int side : {0, 1}) {
    ctl->states.push_back({"Open_" + std::to_string(side), DoorOpen(side), 1});
    ctl->states.push_back({"Close_" + std::to_string(side), DoorClose(side), 1});
  }
  ctl->states.push_back({"Locked", DoorLocked(), 1});
  ctl->defaultState = "Closed";
  return ctl;
}

AnimationClips::ControllerPtr DoorAssets::GateController() {
  // The slab's lower edge is at its local y 0, so 2.5 raises it just above the 2.45 clear height.
  const float up = kGateLift;
  auto ctl = std::make_shared<AnimatorController>();
  auto opened = MakeClip("gateOpened", 1.f, true);
  opened->curves.push_back(MoveKeys("Slab", {{0.f, {0, up, 0}}, {1.f, {0, up, 0}}}));
  ctl->states.push_back({"Opened", opened, 1});

  // Released with a jolt, it falls slowly at first, faster near the floor and lands hard.
  const float closeLen = 2.6f;
  // The obstacle event shares its time with the half-height key below, when the gap is 1.25 m;
  // move both together.
  auto close =
      MakeClip("Close", closeLen, false, {{1.25f, "ActivateAIObstacle"}, {closeLen, "GateClosed"}});
  close->curves.push_back(MoveKeys("Slab", {{0.f, {0, up, 0}},
                                            {0.15f, {0, up - 0.04f, 0}},
                                            {0.3f, {0, up - 0.02f, 0}},
                                            {1.25f, {0, up * 0.5f, 0}},
                                            {2.25f, {0, 0.01f, 0}},
                                            {2.35f, {0, 0.03f, 0}},
                                            {closeLen, {0, 0, 0}}}));
  ctl->states.push_back({"Close", close, 1});

  // Lifted by its motors at an even, labouring pace.
  const float openLen = 3.2f;
  // At 2.55 s the slab is at 0.84 of its lift, a gap of 2.1 m. This event time also has to follow
  // its key.
  auto open =
      MakeClip("Open", openLen, false, {{2.55f, "DeactivateAIObstacle"}, {openLen, "GateOpened"}});
  open->curves.push_back(MoveKeys("Slab", {{0.f, {0, 0, 0}},
                                           {0.35f, {0, 0.02f, 0}},
                                           {2.55f, {0, up * 0.84f, 0}},
                                           {3.f, {0, up * 0.99f, 0}},
                                           {openLen, {0, up, 0}}}));
  ctl->states.push_back({"Open", open, 1});
  ctl->defaultState = "Opened";
  return ctl;
}

AnimationClips::ControllerPtr DoorAssets::ButtonController() {
  auto ctl = std::make_shared<AnimatorController>();
  auto idle = MakeClip("buttonIdle", 1.f, true);
  idle->curves.push_back(MoveKeys("Cap", {{0.f, {0, 0, 0}}, {1.f, {0, 0, 0}}}));
  ctl->states.push_back({"Idle", idle, 1});
  auto press = MakeClip("Interact", 0.45f, false);
  // The mushroom head's back starts at z 0.075 in the mesh, so 0.028 of travel brings it to 0.047,
  // still clear of the plate's face at 0.04.
  press->curves.push_back(MoveKeys(
      "Cap",
      {{0.f, {0, 0, 0}}, {0.06f, {0, 0, -0.028f}}, {0.2f, {0, 0, -0.028f}}, {0.45f, {0, 0, 0}}}));
  ctl->states.push_back({"Interact", press, 1});
  ctl->defaultState = "Idle";
  return ctl;
}

}  // namespace ns::content
