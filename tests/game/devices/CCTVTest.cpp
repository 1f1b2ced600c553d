/*
 * Checks a wall camera whose detection zone sweeps between floor points, raises an alarm when the
 * player enters it and ends the alarm some time after the player has left. A case builds the
 * camera, and a Smiler where one is needed, moves the player in and out by teleport, and runs time
 * in steps of 0.02 s. Results are read from the camera and zone, the recorded "cctv" events, the
 * mixer and the detection count in the game data. A Smiler has to be built before the camera,
 * because waking it takes game time in which the zone would already be sweeping. The indicator
 * light is checked by itself.
 */
#include <gtest/gtest.h>
#include <vector>

#include "engine/nav/Nav.h"
#include "game/devices/CCTVCntrl.h"
#include "game/devices/CCTVDetector.h"
#include "game/devices/CCTVLightBlink.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/player/PlayerTestScene.h"

namespace ns {
namespace {

using AIState = SmilerCntrl::AIState;

// The silent samples give the clip a length, so a source can still be found playing it some frames
// later.
AudioClipPtr Sound(const std::string& name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->SetSamples(std::vector<float>(4410, 0.f));
  return c;
}

// Materials are compared by pointer, so two made with the same name would still count as
// different.
MaterialPtr Mat(const std::string& name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  return m;
}

// A wall camera in the player's room: the body high on a wall, the zone on the floor sweeping
// its points, a stand-in body tagged "Smiler" that can walk through it.
class CctvScene : public test::PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    BuildPlayer();
    // A corner away from the sweep paths used here, so building a camera does not raise an alarm
    // by itself.
    playerT->SetPosition({-15, 0.05f, -15});
    Physics::SyncTransforms();
  }

  // Points are world positions, although their objects hang under the raised root. One frame has
  // run on return, so the sweep has already begun.
  CCTVCntrl* BuildCamera(const std::vector<Vector3>& points, float speed = 2, float delay = 1,
                         float detectionTime = 10) {
    GameObject* root = GameObject::Create("CCTV");
    root->transform().SetPosition({0, 2.7f, 10});
    sfx = root->AddComponent<AudioSource>();
    GameObject* body = GameObject::Create("Body", &root->transform());
    GameObject* zone = GameObject::Create("Detector", &root->transform());
    render = zone->AddComponent<MeshRenderer>();
    render->material = normal;
    auto* vol = zone->AddComponent<CapsuleCollider>();
    vol->isTrigger = true;
    vol->radius = 1;
    // A centre at 1.2 and a height of 2.4 make the capsule stand on the floor, reaching from 0 to
    // 2.4 m above it.
    vol->center = {0, 1.2f, 0};
    vol->height = 2.4f;
    detector = zone->AddComponent<CCTVDetector>();
    // The order matters: the first material is the zone's usual one and the second is shown during
    // an alarm.
    detector->mats = {normal, alarm};
    std::vector<Transform*> pts;
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject* p = GameObject::Create("P" + std::to_string(i), &root->transform());
      p->transform().SetPosition(points[i]);
      pts.push_back(&p->transform());
    }
    cam = root->AddComponent<CCTVCntrl>();
    cam->camT = &body->transform();
    cam->detectorT = &zone->transform();
    cam->detectorPoints = pts;
    cam->detectorSpeed = speed;
    cam->detectorEndPointDelay = delay;
    cam->detectionTime = detectionTime;
    cam->moveClip = Sound("motor");
    cam->detectedClip = Sound("alarm");
    RunFrames(1, 0.02f);
    return cam;
  }

  // A Smiler that is awake and patrolling, far from the camera.
  SmilerCntrl* BuildSmiler() {
    GameData::data->gameMode = 1;
    std::vector<bool> walk(40 * 40, true);
    // 40 by 40 cells of 1 m from a corner at -20 cover -20 to 20 on both axes, so the patrol
    // points and the sweep lie on walkable ground.
    NavGrid::Build(40, 40, 1, {-20, 0, -20}, walk, 0.4f);
    GameObject* a = GameObject::Create("SmilerPointA");
    a->transform().SetPosition({15, 0, -15});
    GameObject* b = GameObject::Create("SmilerPointB");
    b->transform().SetPosition({-15, 0, -5});
    GameObject* root = GameObject::Create("Smiler");
    root->tag = "Smiler";
    root->AddComponent<NavAgent>();
    root->AddComponent<AudioSource>();
    auto* s = root->AddComponent<SmilerCntrl>();
    s->pathPoints = {&a->transform(), &b->transform()};
    s->activateTime = 0.1f;
    s->idleClip = Sound("idle");
    s->chaseClip = Sound("chase");
    s->visionDistance = 0;  // blind: only sounds move it here
    // Waits for the state to change instead of a fixed number of frames, and gives up after three
    // seconds.
    RunUntil([&] { return s->state() != AIState::Disabled; }, 3, 0.02f);
    return s;
  }

  // The three frames let the trigger notice the move. They take 0.06 s, which adds to the times
  // measured by the cases.
  void PlayerAt(Vector3 p) {
    playerT->SetPosition(p);
    Physics::SyncTransforms();
    RunFrames(3, 0.02f);
  }
  int Alarms() const {
    int n = 0;
    // Alarm ends are events of the same kind with a false flag, so they are not counted.
    for (auto& e : EventsOf("cctv")) n += e.value("alarm", false) ? 1 : 0;
    return n;
  }
  RecordingMixer& mixer() { return static_cast<RecordingMixer&>(AudioMixer::Current()); }

  MaterialPtr normal = Mat("zone"), alarm = Mat("zoneAlarm");
  CCTVCntrl* cam = nullptr;
  CCTVDetector* detector = nullptr;
  MeshRenderer* render = nullptr;
  AudioSource* sfx = nullptr;
};

TEST_F(CctvScene, ThreePointsLoopFromTheLastStraightToTheFirst) {
  // Legs of 4, 4 and 5.66 m at 2 m/s, a second's pause at each point.
  const Vector3 A(0, 0, 0), B(4, 0, 0), C(4, 0, 4);
  BuildCamera({A, B, C});
  const float t0 = Time::time;
  // Runs on until t seconds after the start and returns where the zone is then. The clock does not
  // go back, so the times asked for must rise.
  auto at = [&](float t) {
    RunUntil([&] { return Time::time - t0 >= t; }, 30, 0.02f);
    return cam->detectorT->position();
  };
  struct Stop {
    float t;
    Vector3 where;
  };
  // The zone sets off from A at once: B from 2 to 3 s, C from 5 to 6 s, then 5.66 m in 2.83 s
  // brings it to A at 8.83 s. It leaves again at 9.83 s and is back at B at 11.83 s. Stops are
  // read just after arriving and just before leaving.
  const Stop stops[] = {{0.01f, A}, {2.1f, B}, {2.9f, B}, {5.1f, C},
                        {5.9f, C},  {9.0f, A}, {9.8f, A}, {12.0f, B}};
  for (const Stop& s : stops) {
    SCOPED_TRACE(s.t);
    EXPECT_LT(glm::distance(at(s.t), s.where), 0.1f);
    // From C the zone goes straight back to A, never by way of B.
    if (s.t == 5.9f)
      while (Time::time - t0 < 8.8f) {
        const Vector3 p = at(Time::time - t0 + 0.1f);
        // Projects the zone's position onto the line from C to A as a fraction from 0 to 1, so the
        // next check can measure how far it strays from that line.
        const float along = glm::clamp(glm::dot(p - C, A - C) / glm::dot(A - C, A - C), 0.f, 1.f);
        EXPECT_LT(glm::distance(p, C + (A - C) * along), 0.01f);
        // The straight way passes B at 4 / sqrt(2), about 2.83 m, so 2.5 m holds for it and fails
        // for a detour.
        EXPECT_GT(glm::distance(p, B), 2.5f);
      }
  }
  // The body turned to the zone while it moved.
  const Vector3 toZone = Vec3::Normalized(cam->detectorT->position() - cam->camT->position());
  // A dot product of 0.99 between unit vectors allows an error of about 8 degrees.
  EXPECT_GT(glm::dot(cam->camT->forward(), toZone), 0.99f);
}

TEST_F(CctvScene, LongStayIsOneAlarmAndLeavingStartsTheEnd) {
  SmilerCntrl* smiler = BuildSmiler();
  BuildCamera({{0, 0, 0}, {6, 0, 0}});
  // A start value other than zero shows that an alarm adds one to the count instead of setting it.
  GameData::data->cctvDetectionsCount = 4;
  PlayerAt({0.5f, 0.05f, 0});
  const Vector3 seenAt = cam->detectorT->position();
  EXPECT_TRUE(cam->detectedPlayer);
  EXPECT_TRUE(detector->isDetected);
  EXPECT_EQ(render->material, alarm);
  EXPECT_EQ(smiler->state(), AIState::Alerted);
  EXPECT_LT(glm::distance(smiler->GetComponent<NavAgent>()->destination(), seenAt), 0.5f);

  // Three times the detection time: the countdown does not run while the player is inside.
  RunSeconds(30, 0.02f);  // standing in it: the zone holds, nothing repeats
  EXPECT_EQ(Alarms(), 1);
  EXPECT_EQ(mixer().CountPlays("alarm"), 1);
  EXPECT_EQ(GameData::data->cctvDetectionsCount, 5);
  EXPECT_LT(glm::distance(cam->detectorT->position(), seenAt), 1e-4f);

  PlayerAt({-15, 0.05f, -15});  // out: the end is ten seconds away
  // With the 0.06 s spent in PlayerAt this reaches about 9.56 s after leaving, and the next 0.7 s
  // passes the ten-second mark.
  RunSeconds(9.5f, 0.02f);
  EXPECT_TRUE(cam->detectedPlayer);
  RunSeconds(0.7f, 0.02f);
  EXPECT_FALSE(cam->detectedPlayer);
  EXPECT_FALSE(detector->isDetected);
  EXPECT_EQ(render->material, normal);
  // The default of true makes an event without the flag fail the check instead of passing it.
  EXPECT_EQ(EventsOf("cctv").back().value("alarm", true), false);
  RunSeconds(0.5f, 0.02f);  // and the sweep goes on
  EXPECT_GT(glm::distance(cam->detectorT->position(), seenAt), 0.2f);
}

TEST_F(CctvScene, ReentryWithinTheTimeHoldsTheAlarmAndAfterItRaisesANewOne) {
  SmilerCntrl* smiler = BuildSmiler();
  // With points 1 cm apart and a pause of 100 s the zone stays where the player comes back to.
  BuildCamera({{0, 0, 0}, {0.01f, 0, 0}}, 2, 100);  // all but still
  PlayerAt({0, 0.05f, 0});
  PlayerAt({-15, 0.05f, -15});
  RunSeconds(6, 0.02f);
  PlayerAt({0, 0.05f, 0});  // back within the ten seconds: the pending end is dropped
  // Some 14 s have passed since the first exit, so an end still pending from then would have
  // cleared the detection by now.
  RunSeconds(8, 0.02f);
  EXPECT_TRUE(cam->detectedPlayer);
  PlayerAt({-15, 0.05f, -15});  // leaving again waits the full time anew
  RunSeconds(9, 0.02f);
  EXPECT_TRUE(cam->detectedPlayer);
  EXPECT_EQ(Alarms(), 1);
  EXPECT_EQ(GameData::data->cctvDetectionsCount, 1);
  RunSeconds(1.5f, 0.02f);
  EXPECT_FALSE(cam->detectedPlayer);

  // Put back on patrol so that the alerted state checked below must come from the second alarm.
  smiler->ChangeState(AIState::Patrolling, false);
  PlayerAt({0, 0.05f, 0});  // after the end: a new alarm, call and count
  EXPECT_EQ(Alarms(), 2);
  EXPECT_EQ(mixer().CountPlays("alarm"), 2);
  EXPECT_EQ(GameData::data->cctvDetectionsCount, 2);
  EXPECT_EQ(smiler->state(), AIState::Alerted);
}

TEST_F(CctvScene, TheSmilerWalkingThroughChangesNothing) {
  BuildCamera({{0, 0, 0}, {6, 0, 0}});
  GameObject* body = Box("SmilerBody", {-4, 1, 0}, {1, 2, 1}, 0, "Smiler")->gameObject();
  // The zone is 2 m wide and the body 1 m, so at 0.25 m a frame they overlap for a dozen frames or
  // so, enough for a detection if the tag were not told apart.
  for (float x = -4; x <= 8; x += 0.25f) {
    body->transform().SetPosition({x, 1, 0});
    RunFrames(1, 0.02f);
  }
  EXPECT_FALSE(cam->detectedPlayer);
  EXPECT_FALSE(detector->isDetected);
  EXPECT_EQ(Alarms(), 0);
  EXPECT_EQ(GameData::data->cctvDetectionsCount, 0);
}

TEST_F(CctvScene, WithoutASmilerTheAlarmStillSoundsAndCounts) {
  ASSERT_EQ(SmilerCntrl::Instance, nullptr);
  BuildCamera({{0, 0, 0}, {6, 0, 0}});
  PlayerAt({0.3f, 0.05f, 0});
  EXPECT_TRUE(cam->detectedPlayer);
  // The motor and the alarm share one source, so the alarm clip has to replace the motor's.
  EXPECT_EQ(sfx->clip->name, "alarm");
  EXPECT_TRUE(sfx->isPlaying());
  EXPECT_EQ(GameData::data->cctvDetectionsCount, 1);
}

TEST_F(CctvScene, BadPathsNeitherSweepNorBreakTheAlarm) {
  struct Case {
    const char* name;
    std::vector<Vector3> points;
  };
  const Case cases[] = {{"one point", {{0, 0, 0}}},
                        {"no points", {}},
                        {"a leg of no length", {{0, 0, 0}, {0, 0, 0}, {3, 0, 0}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildCamera(c.points);
    RunSeconds(3, 0.02f);
    const Vector3 p = cam->detectorT->position();
    // A leg of no length has no direction; dividing by its length would turn the position into
    // NaN.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    // The player goes to wherever the zone ended up, since that differs with the path.
    PlayerAt(p + Vector3(0, 0.05f, 0));
    EXPECT_TRUE(cam->detectedPlayer);
    Destroy(cam->gameObject());
    // Clears the floor before the next camera is built, so its alarm has to come from a new entry.
    PlayerAt({-15, 0.05f, -15});
  }
}

TEST_F(CctvScene, IndicatorBlinksBetweenItsMaterialsFromTheStart) {
  GameObject* led = GameObject::Create("Indicator");
  const MaterialPtr scene = Mat("scene"), off = Mat("off"), on = Mat("on");
  auto* r = led->AddComponent<MeshRenderer>();
  r->material = scene;
  auto* blink = led->AddComponent<CCTVLightBlink>();
  blink->indMats = {off, on};
  blink->indDelay = 0.5f;
  // Stops just short of the first toggle at 0.5 s. The later reads at 0.95, 1.45, 1.95 and 2.45 s
  // likewise fall shortly before the next one.
  RunSeconds(0.45f, 0.02f);
  EXPECT_EQ(r->material, scene);  // left alone until the first toggle, which switches it off
  const MaterialPtr expected[] = {off, on, off, on};
  for (const MaterialPtr& m : expected) {
    RunSeconds(0.5f, 0.02f);
    EXPECT_EQ(r->material, m);
  }
}

}  // namespace
}  // namespace ns
