/*
 * Turns the map's cctv and elevator entities into game objects with their colliders, sounds and
 * controllers. For a camera, the detector path is worked out first, since the zone starts on its
 * first point, and the beam then follows the lens and the zone. Elevators take two passes: every
 * cabin is built and registered by id, then the links are resolved, so an elevator may name a
 * partner that comes later in the map. Map mistakes found here are logged and building goes on
 * with a fallback.
 */
#include <cmath>
#include <map>
#include <sstream>

#include "content/gen/CctvElevatorAssets.h"
#include "content/level/CctvBeam.h"
#include "content/level/ElevatorIndicator.h"
#include "content/level/LevelContext.h"
#include "engine/core/Log.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "game/devices/CCTVCntrl.h"
#include "game/devices/CCTVDetector.h"
#include "game/devices/CCTVLightBlink.h"
#include "game/devices/ElevatorCntrl.h"
#include "game/devices/ElevatorTrigger.h"

namespace ns::content {
namespace {

constexpr float kCamHeight = 2.7f;
constexpr float kZoneHeight = 0.03f;  // just above the carpet

// "12 44.5; 18 45" in grid coordinates: the detector's path. Empty when it does not parse.
std::vector<Vector2> ParsePath(const std::string& text) {
  std::vector<Vector2> out;
  std::stringstream all(text);
  std::string item;
  while (std::getline(all, item, ';')) {
    std::stringstream one(item);
    Vector2 p;
    std::string rest;
    // One bad item rejects the whole path, including a third value such as "12 44 7". A semicolon
    // right at the end is accepted, because getline then yields no further item.
    if (!(one >> p.x >> p.y) || (one >> rest) || !std::isfinite(p.x) || !std::isfinite(p.y))
      return {};
    out.push_back(p);
  }
  return out;
}

// Where the zone sweeps: the map's path, or a swing of the view across the floor in front.
std::vector<Vector3> DetectorPath(const LevelContext& ctx, const LevelEntity& e) {
  const LevelMap& m = ctx.map;
  std::vector<Vector3> pts;
  if (e.Has("path")) {
    const std::vector<Vector2> cells = ParsePath(e.Text("path"));
    for (const Vector2& c : cells) pts.push_back(m.CellToWorld(c));
    // A single point leaves nothing to sweep between, so it is dropped and the default swing below
    // takes over, just as for text that did not parse.
    if (pts.size() < 2) {
      Log::Warning("Level \"" + m.name + "\": cctv on line " + std::to_string(e.line) +
                   ": path \"" + e.Text("path") + "\" needs two or more \"column row\" points");
      pts.clear();
    }
  }
  // Two points, 30 degrees to either side of the facing and 4 units out, each moved to walkable
  // ground. The result therefore has at least two points, which BuildCamera relies on when it
  // reads path[0].
  if (pts.empty())
    for (float swing : {-30.f, 30.f})
      pts.push_back(
          NavGrid::ClosestWalkable(e.position + Yaw(e.yaw + swing) * Vec3::forward * 4.f));
  // Flattens the path to one height, whatever height the cell conversion or the navigation grid
  // returned.
  for (Vector3& p : pts) p.y = kZoneHeight;
  return pts;
}

void BuildCamera(LevelContext& ctx, const LevelEntity& e, const CctvElevatorAssets& a, int i) {
  const LevelMap& m = ctx.map;
  GameObject* cam = GameObject::Create("CCTV_" + std::to_string(i));
  cam->transform().SetPosition(e.position + Vector3(0, kCamHeight, 0));
  cam->transform().SetRotation(Yaw(e.yaw));
  Draw(Child(cam, "Mount"), a.camMount, a.camBody, true);
  GameObject* body = Child(cam, "Body", {0, -0.06f, 0.26f});
  Draw(body, a.camBodyMesh, a.camBody);
  GameObject* lens = Child(body, "Lens", {0, 0, 0.2f});
  Draw(lens, a.camLensMesh, a.camLens);
  GameObject* led = Child(body, "Indicator", {0.05f, 0.04f, 0.195f});
  Draw(led, a.camLed, a.ledOn);
  auto* blink = led->AddComponent<CCTVLightBlink>();
  blink->indMats = {a.ledOff, a.ledOn};
  blink->indDelay = Tuned(m, "cctv", "indDelay", blink->indDelay);

  // The entity's own radius wins over the map's tune value, which wins over 0.9. The clamp applies
  // to whichever was chosen, so a radius of 5 becomes 3.
  const float radius = std::clamp(e.Float("radius", Tuned(m, "cctv", "radius", 0.9f)), 0.3f, 3.f);
  const std::vector<Vector3> path = DetectorPath(ctx, e);
  std::vector<Transform*> points;
  for (size_t k = 0; k < path.size(); ++k) {
    GameObject* p = Child(cam, "DetectorPoint_" + std::to_string(k));
    // Path points are in world space, so this sets the world position although the marker is a
    // child. The markers hang from the camera root and not from Body, so turning Body does not
    // carry them along.
    p->transform().SetPosition(path[k]);
    points.push_back(&p->transform());
  }
  GameObject* zone = Child(cam, "Detector");
  zone->layer = Layer("Ignore Raycast");
  zone->transform().SetPosition(path[0]);
  // The radius scales x and z only. Height stays at 1, so the capsule below keeps its 2.4 units,
  // from the zone's own level up to 2.4 above it.
  zone->transform().SetLocalScale({radius, 1, radius});
  Draw(zone, a.zone, a.zoneNormal);
  auto* vol = zone->AddComponent<CapsuleCollider>();
  vol->isTrigger = true;
  vol->radius = 1;  // scaled with the zone
  vol->height = 2.4f;
  vol->center = {0, 1.2f, 0};
  auto* det = zone->AddComponent<CCTVDetector>();
  det->mats = {a.zoneNormal, a.zoneAlarm};

  GameObject* beamObj = Child(cam, "Beam");
  auto* beam = beamObj->AddComponent<CctvBeam>();
  beam->lens = &lens->transform();
  beam->detector = det;
  // The beam's renderer must sit on the same object as CctvBeam, which moves and scales its own
  // transform to shape the cone.
  beam->beam = Draw(beamObj, a.beam, a.beamNormal);
  beam->normal = a.beamNormal;
  beam->alarm = a.beamAlarm;
  beam->zoneRadius = radius;
  // Colour, range and angle are left out here because CctvBeam sets them from the beam's length
  // and the alarm state.
  auto* light = beamObj->AddComponent<Light>();
  light->type = Light::Type::Spot;
  light->intensity = 1.4f;
  beam->light = light;

  auto* sfx = cam->AddComponent<AudioSource>();
  sfx->spatialBlend = 1;
  sfx->maxDistance = 22;
  sfx->volume = 0.8f;
  auto* c = cam->AddComponent<CCTVCntrl>();
  c->camT = &body->transform();
  c->detectorT = &zone->transform();
  c->detectorPoints = points;
  // The component's own value is passed as the default, so a map without this tune line leaves it
  // unchanged. The other tuned fields here and in BuildCabin work the same way.
  c->detectorSpeed = Tuned(m, "cctv", "detectorSpeed", c->detectorSpeed);
  c->detectorEndPointDelay = Tuned(m, "cctv", "detectorEndPointDelay", c->detectorEndPointDelay);
  c->detectionTime = Tuned(m, "cctv", "detectionTime", c->detectionTime);
  c->moveClip = a.camMotor;
  c->detectedClip = a.camAlarm;
}

// Centre and size are in the cabin's local space, so the volume turns with the cabin's yaw. The
// child itself stays at the cabin's origin.
GameObject* Trigger(GameObject* cabin, const char* name, ElevatorTrigger::ElevatorTriggerType type,
                    Vector3 center, Vector3 size) {
  GameObject* go = Child(cabin, name);
  go->layer = Layer("Ignore Raycast");
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->center = center;
  box->size = size;
  go->AddComponent<ElevatorTrigger>()->type = type;
  return go;
}

// Builds one cabin with +Z pointing out through the doors. The returned controller has no partner
// yet; BuildElevators sets it once all cabins exist.
ElevatorCntrl* BuildCabin(const LevelContext& ctx, const LevelEntity& e,
                          const CctvElevatorAssets& a) {
  using Type = ElevatorTrigger::ElevatorTriggerType;
  using A = CctvElevatorAssets;
  const LevelMap& m = ctx.map;
  GameObject* cabin = GameObject::Create("Elevator_" + e.Text("id"));
  cabin->transform().SetPosition(e.position);
  cabin->transform().SetRotation(Yaw(e.yaw));
  Draw(Child(cabin, "Shell"), a.cabinShell, a.cabinWall, true);
  Draw(Child(cabin, "Floor", {0, 0.012f, 0}), a.cabinFloorMesh, a.cabinFloor, true);
  Draw(Child(cabin, "Frame"), a.cabinFrameMesh, a.cabinFrame, true);
  GameObject* lampObj = Child(cabin, "Lamp", {0, 2.965f, -0.1f});
  Draw(lampObj, a.cabinLampMesh, a.cabinLamp, true);
  // The light itself hangs a little lower, so that the ceiling round the panel is lit too.
  auto* lamp = Child(lampObj, "Glow", {0, -0.4f, 0})->AddComponent<Light>();
  lamp->color = Color(0.85f, 0.92f, 1.f);
  lamp->intensity = 1.1f;
  lamp->range = 3.5f;
  // A lamp over the doors, so that the cabin stands out in a dim corridor.
  auto* porch = Child(cabin, "PorchLight", {0, 2.75f, A::kCabinHalf + 0.6f})->AddComponent<Light>();
  porch->color = Color(1.f, 0.92f, 0.75f);
  porch->intensity = 0.8f;
  porch->range = 4.5f;
  Draw(Child(cabin, "CallPanel", {A::kCabinHalf + 0.35f, 1.2f, A::kCabinHalf + 0.005f}),
       a.callPanelMesh, a.callPanel, true);
  GameObject* ind = Child(cabin, "Indicator", {0, A::kDoorHeight + 0.35f, A::kCabinHalf + 0.09f});
  auto* indicator = ind->AddComponent<ElevatorIndicator>();
  indicator->lamp = Draw(ind, a.indicator, a.lampReady);
  indicator->ready = a.lampReady;
  indicator->busy = a.lampBusy;

  for (int side : {-1, 1}) {
    GameObject* leaf =
        Child(cabin, side < 0 ? "DoorL" : "DoorR", {side * A::kLeafWidth * 0.5f, 0, A::kDoorZ});
    // Leaves are not drawn as static, unlike the shell and frame, because they are the parts that
    // move.
    Draw(leaf, a.doorLeaf, a.cabinDoor);
    auto* box = leaf->AddComponent<BoxCollider>();
    // The leaf's origin is at floor level, so the box is raised by half the door's height.
    box->center = {0, A::kDoorHeight * 0.5f, 0};
    box->size = {A::kLeafWidth, A::kDoorHeight, 0.1f};
  }
  // Inside, deep enough that a rider stands clear of the closing doors.
  Trigger(cabin, "RideVolume", Type::StartRide, {0, 1, -0.4f}, {1.7f, 2, 1.1f});
  // Covers z 1.2 to 3.4 in front of the cabin. RideVolume ends at z 0.15, so the two never
  // overlap. CloseVolume runs from z -1.2 to 4.4 and encloses both, so a player stepping from one
  // to the other stays inside it.
  Trigger(cabin, "OpenVolume", Type::OpenDoors, {0, 1, 2.3f}, {2.4f, 2, 2.2f});
  // Round the cabin and its approach: leaving it closes the doors behind the player.
  Trigger(cabin, "CloseVolume", Type::CloseDoors, {0, 1.2f, 1.6f}, {3.2f, 2.4f, 5.6f});

  auto* anim = cabin->AddComponent<Animator>();
  anim->controller = a.doorsAnim;
  auto* sfx = cabin->AddComponent<AudioSource>();
  sfx->spatialBlend = 1;
  sfx->maxDistance = 25;
  auto* el = cabin->AddComponent<ElevatorCntrl>();
  el->closeDoorsDelay = Tuned(m, "elevator", "closeDoorsDelay", el->closeDoorsDelay);
  el->startRideDelay = Tuned(m, "elevator", "startRideDelay", el->startRideDelay);
  el->rideTime = Tuned(m, "elevator", "rideTime", el->rideTime);
  el->rideClip = a.ride;
  el->doorsClip = a.doors;
  el->signalClip = a.chime;
  // Set last because the controller is created after the lamp; until then the indicator's update
  // returns early.
  indicator->elevator = el;
  return el;
}

void BuildElevators(LevelContext& ctx, const CctvElevatorAssets& a) {
  const LevelMap& m = ctx.map;
  std::map<std::string, std::pair<ElevatorCntrl*, const LevelEntity*>> byId;
  // Holds every cabin, including those whose id was already taken, so that a duplicate still gets
  // its own link resolved.
  std::vector<std::pair<ElevatorCntrl*, const LevelEntity*>> built;
  for (const LevelEntity* e : m.Of("elevator")) {
    ElevatorCntrl* el = BuildCabin(ctx, *e, a);
    // emplace leaves an existing entry alone, so links to a repeated id lead to the first elevator
    // that used it.
    if (!byId.emplace(e->Text("id"), std::pair{el, e}).second)
      Log::Warning("Level \"" + m.name + "\": elevator id " + e->Text("id") + " on line " +
                   std::to_string(e->line) + " is used twice; the first one keeps it");
    built.push_back({el, e});
  }
  // The ride is slow but spends no stamina: worth this many metres of walking to a planner.
  const float rideCost = Tuned(m, "elevator", "navCost", 30);
  for (auto [el, e] : built) {
    auto it = byId.find(e->Text("link"));
    // A link to itself counts as no partner. Such an elevator gets neither a linked controller nor
    // a navigation link.
    if (it == byId.end() || it->second.first == el) {
      Log::Warning("Level \"" + m.name + "\": elevator " + e->Text("id") + " on line " +
                   std::to_string(e->line) + " has no partner \"" + e->Text("link") +
                   "\"; it opens where it is after a ride");
      continue;
    }
    const auto [partner, pe] = it->second;
    el->linkedElevator = partner;
    // DeltaAngle compares around the circle, so yaws of 350 and -10 count as equal. A larger
    // difference only warns, and the pair is still linked.
    if (std::fabs(Mathf::DeltaAngle(e->yaw, pe->yaw)) > 1)
      Log::Warning("Level \"" + m.name + "\": elevators " + e->Text("id") + " and " +
                   pe->Text("id") + " face different ways; riders arrive turned");
    // One link per pair, both ways when the partner links back.
    const bool mutual = pe->Text("link") == e->Text("id");
    if (mutual && e->line > pe->line) continue;
    NavGrid::AddLink(e->position, pe->position, rideCost, mutual);
  }
}

}  // namespace

void BuildCctvAndElevators(LevelContext& ctx) {
  ctx.Claim("cctv");
  ctx.Claim("elevator");
  const CctvElevatorAssets& a = CctvElevatorAssets::Get();
  int i = 0;
  // The counter only numbers the objects in map order: CCTV_0, CCTV_1 and so on.
  for (const LevelEntity* e : ctx.map.Of("cctv")) BuildCamera(ctx, *e, a, i++);
  BuildElevators(ctx, a);
}

}  // namespace ns::content
