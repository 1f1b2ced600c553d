#include <algorithm>
#include <cmath>
#include <map>

#include "content/gen/DoorAssets.h"
#include "content/gen/ProceduralMeshes.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelContext.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "game/devices/DoorCntrl.h"
#include "game/devices/GateCntrl.h"
#include "game/devices/RedButtonCntrl.h"
#include "game/monsters/SmilerCntrl.h"

namespace ns::content {
namespace {

using D = DoorAssets;

constexpr unsigned kFront = 1u << 4, kBack = 1u << 5, kBelow = 1u << 3, kLeftSide = 1u << 1;

// A passage through a wall, as a map entity describes it: its middle, its facing, how wide it
// is and how far the wall reaches in front of and behind that middle.
struct Passage {
  Vector3 centre{0}, fwd{0, 0, 1}, right{1, 0, 0};
  float width = 1, front = 0.5f, back = 0.5f;
};

Passage Measure(const LevelMap& m, const LevelEntity& e) {
  Passage p;
  p.centre = e.position;
  p.fwd = Yaw(e.yaw) * Vec3::forward;
  p.right = Yaw(e.yaw) * Vec3::right;
  p.width = std::max(1.f, e.Float("width", 1)) * m.cellSize;
  // The wall runs on both sides of the passage: follow it along the facing until it ends.
  auto walled = [&](float along) {
    for (float side : {-1.f, 1.f}) {
      const Vector3 probe =
          p.centre + p.fwd * along + p.right * (side * (p.width * 0.5f + m.cellSize * 0.5f));
      const Vector2 c = m.WorldToCell(probe);
      if (!m.IsSolid(int(std::floor(c.x)), int(std::floor(c.y)))) return false;
    }
    return true;
  };
  const float step = m.cellSize * 0.05f, reach = m.cellSize * 8;
  auto extent = [&](float dir) {
    float s = 0;
    while (s < reach && walled(dir * (s + step * 0.5f))) s += step;
    return std::round(s / step) * step;
  };
  p.front = extent(1);
  p.back = extent(-1);
  if (p.front + p.back < step) {
    Log::Warning("Level \"" + m.name + "\" line " + std::to_string(e.line) + ": " + e.kind +
                 " stands in no passage through a wall");
    p.front = p.back = 0.1f;
  }
  return p;
}

GameObject* StaticBox(GameObject* parent, const char* name, const MaterialPtr& mat, Vector3 centre,
                      Vector3 size, unsigned faces, bool solid) {
  GameObject* go = Child(parent, name, centre);
  Draw(go, MeshBuilder(name).Box({0, 0, 0}, size, 0.5f, faces).Finish(), mat, true);
  if (solid) go->AddComponent<BoxCollider>()->size = size;
  return go;
}

// The rest of a passage wider than the door's opening is walled up: drawn, solid, and kept out
// of the monsters' navigation.
void WallUp(GameObject* root, const LevelContext& ctx, const Passage& p, float opening) {
  const float rest = p.width - opening;
  if (rest < 0.01f) return;
  const float depth = p.front + p.back, mid = (p.front - p.back) * 0.5f;
  GameObject* filler =
      StaticBox(root, "Filler", ctx.assets.wall,
                {opening * 0.5f + rest * 0.5f, ctx.map.wallHeight * 0.5f, mid},
                {rest, ctx.map.wallHeight, depth}, kLeftSide | kFront | kBack, true);
  auto* nav = filler->AddComponent<NavObstacle>();
  nav->size = {rest - 0.02f, 1, depth - 0.02f};
}

GameObject* BuildDoor(LevelContext& ctx, const LevelEntity& e, int index) {
  const D& a = D::Get();
  const bool locked = e.kind == "locked_door";
  const Passage p = Measure(ctx.map, e);
  const float opening = std::min(p.width, ctx.map.cellSize);
  const float sx = opening / D::kOpening;

  GameObject* door = GameObject::Create((locked ? "LockedDoor_" : "Door_") + std::to_string(index));
  // The leaf hangs in the opening at the passage's left end (seen from the front).
  door->transform().SetPosition(p.centre - p.right * ((p.width - opening) * 0.5f));
  door->transform().SetRotation(Yaw(e.yaw));
  auto* anim = door->AddComponent<Animator>();
  anim->controller = a.door;
  auto* sfx = door->AddComponent<AudioSource>();
  sfx->spatialBlend = 1;
  sfx->maxDistance = 22;

  GameObject* frame = Child(door, "Frame");
  frame->transform().SetLocalScale({sx, 1, 1});
  Draw(frame, a.frameMesh, ctx.assets.doorFrame, true);
  const float headY = D::kDoorHeight + D::kFrame;
  StaticBox(door, "Header", ctx.assets.wall,
            {0, (headY + ctx.map.wallHeight) * 0.5f, (p.front - p.back) * 0.5f},
            {opening, ctx.map.wallHeight - headY, p.front + p.back}, kBelow | kFront | kBack,
            false);
  WallUp(door, ctx, p, opening);

  // What the player uses: the swinging part, one body for ray hits so that the hinge (tagged
  // "Door", highlighted as a whole) answers for the leaf's collider.
  GameObject* hinge =
      Child(door, "Hinge", {-opening * 0.5f + (D::kFrame + D::kLeafGap) * sx, 0, 0});
  hinge->tag = "Door";
  hinge->layer = Layer("Interact");
  hinge->AddComponent<Rigidbody>();
  hinge->AddComponent<Outline>()->SetEnabled(false);
  GameObject* leaf = Child(hinge, "Leaf");
  leaf->transform().SetLocalScale({sx, 1, 1});
  leaf->layer = Layer("Interact");
  Draw(leaf, a.leafMesh, a.leaf);
  Draw(Child(leaf, "Hinges"), a.hingeMesh, a.metal);
  Draw(Child(leaf, "Handle", {D::kLeafWidth - 0.075f, 1.0f, 0}), a.handleMesh, a.metal);
  if (locked)
    Draw(Child(leaf, "Padlock", {D::kLeafWidth - 0.02f, 1.22f, D::kLeafThickness * 0.5f + 0.008f}),
         a.padlockMesh, a.lockPlate);
  auto* coll = leaf->AddComponent<BoxCollider>();
  coll->center = {D::kLeafWidth * 0.5f, D::kLeafHeight * 0.5f + 0.01f, 0};
  coll->size = {D::kLeafWidth, D::kLeafHeight, D::kLeafThickness + 0.01f};

  // What the monsters meet: the whole doorway and a little in front of it, never switched off,
  // so that one walking through opens the door on the way in and shuts it once out.
  GameObject* zone = Child(door, "MonsterZone", {0, 1.2f, (p.front - p.back) * 0.5f});
  zone->tag = "Door";
  zone->layer = Layer("Ignore Raycast");
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {opening - 0.1f, 2.4f, p.front + p.back + 0.6f};

  if (locked) {
    // Never opens: the monsters' paths go round it, as the player's must.
    auto* nav = Child(door, "NavBlock")->AddComponent<NavObstacle>();
    nav->size = {opening - 0.02f, 1, 0.2f};
  }

  auto* c = door->AddComponent<DoorCntrl>();
  c->isLocked = locked;
  c->doorColl = coll;
  c->openClip = a.doorOpen;
  c->closeClip = a.doorClose;
  c->lockedClip = a.doorLocked;
  return door;
}

GateCntrl* BuildGate(LevelContext& ctx, const LevelEntity& e) {
  const D& a = D::Get();
  const Passage p = Measure(ctx.map, e);
  const float sx = p.width / D::kGateOpening;
  GameObject* gate = GameObject::Create("Gate_" + e.Text("id"));
  gate->transform().SetPosition(p.centre);
  gate->transform().SetRotation(Yaw(e.yaw));
  auto* anim = gate->AddComponent<Animator>();
  anim->controller = a.gate;
  auto* sfx = gate->AddComponent<AudioSource>();
  sfx->spatialBlend = 1;
  sfx->maxDistance = 40;
  // Open at the start: the obstacle waits for the closing clip to switch it on.
  auto* nav = gate->AddComponent<NavObstacle>();
  nav->center = {0, 0.5f, 0};
  nav->size = {p.width - 0.02f, 1, 0.3f};
  nav->SetEnabled(false);

  for (float side : {-1.f, 1.f}) {
    GameObject* jamb = Child(gate, side < 0 ? "JambL" : "JambR",
                             {side * (p.width * 0.5f - D::kGateJamb * 0.5f), 0, 0},
                             side < 0 ? Quaternion(1, 0, 0, 0) : Yaw(180));
    Draw(jamb, a.gateJamb, a.gateFrame, true);
    auto* box = jamb->AddComponent<BoxCollider>();
    box->center = {0, D::kGateHeight * 0.5f, 0};
    box->size = {D::kGateJamb, D::kGateHeight, 0.6f};
  }
  // The housing the slab rises into, as deep as the wall allows.
  const float depth = std::min(1.f, p.front + p.back);
  const float mid = std::clamp(0.f, -p.back + depth * 0.5f, p.front - depth * 0.5f);
  StaticBox(gate, "Housing", a.gateFrame, {0, (D::kGateHeight + ctx.map.wallHeight) * 0.5f, mid},
            {p.width, ctx.map.wallHeight - D::kGateHeight, depth}, kBelow | kFront | kBack, false);
  if (p.front + p.back > depth + 0.01f)
    StaticBox(gate, "Header", ctx.assets.wall,
              {0, (D::kGateHeight + ctx.map.wallHeight) * 0.5f, (p.front - p.back) * 0.5f},
              {p.width - 0.01f, ctx.map.wallHeight - D::kGateHeight - 0.01f, p.front + p.back},
              kBelow | kFront | kBack, false);

  GameObject* slab = Child(gate, "Slab", {0, D::kGateLift, 0});
  slab->transform().SetLocalScale({sx, 1, 1});
  Draw(slab, a.gateSlab, a.gateSteel);
  auto* box = slab->AddComponent<BoxCollider>();
  const float slabH = D::kGateHeight + 0.1f;
  box->center = {0, slabH * 0.5f, 0};
  box->size = {D::kGateOpening - 2 * D::kGateJamb + 0.12f, slabH, D::kSlabThickness};

  auto* c = gate->AddComponent<GateCntrl>();
  c->openClips = a.gateOpen;
  c->closeClips = a.gateClose;
  c->closedTime = Tuned(ctx.map, "gate", "closedTime", c->closedTime);
  return c;
}

GameObject* BuildButton(LevelContext& ctx, const LevelEntity& e, int index,
                        const std::map<std::string, GateCntrl*>& gates) {
  const D& a = D::Get();
  GameObject* button = GameObject::Create("RedButton_" + std::to_string(index));
  button->tag = "RedButton";
  button->layer = Layer("Interact");
  button->transform().SetPosition(OnWall(e, 0.08f) + Vector3(0, 1.3f, 0));
  button->transform().SetRotation(Yaw(e.yaw));
  auto* box = button->AddComponent<BoxCollider>();
  box->center = {0, 0, 0.06f};
  box->size = {0.28f, 0.36f, 0.12f};
  button->AddComponent<Outline>()->SetEnabled(false);
  Draw(Child(button, "Plate"), a.buttonPlateMesh, a.buttonPlate);
  Draw(Child(button, "Cap"), a.buttonCapMesh, a.buttonCap);
  // A dull red glow so that it can be found in the half-dark.
  auto* glow = Child(button, "Glow", {0, 0, 0.3f})->AddComponent<Light>();
  glow->color = Color(1, 0.15f, 0.1f);
  glow->intensity = 0.5f;
  glow->range = 2.5f;
  auto* anim = button->AddComponent<Animator>();
  anim->controller = a.button;
  auto* c = button->AddComponent<RedButtonCntrl>();
  c->interactClip = a.buttonPress;
  const std::string id = e.Text("gate");
  if (auto it = gates.find(id); it != gates.end())
    c->linkedGates.push_back(it->second);
  else
    Log::Warning("Level \"" + ctx.map.name + "\" line " + std::to_string(e.line) +
                 ": red_button links to no gate \"" + id + "\"");
  return button;
}

}  // namespace

void BuildDoors(LevelContext& ctx) {
  for (const char* kind : {"door", "locked_door", "gate", "red_button"}) ctx.Claim(kind);
  int i = 0;
  for (const char* kind : {"door", "locked_door"})
    for (const LevelEntity* e : ctx.map.Of(kind)) BuildDoor(ctx, *e, i++);
  std::map<std::string, GateCntrl*> gates;
  for (const LevelEntity* e : ctx.map.Of("gate")) gates[e->Text("id")] = BuildGate(ctx, *e);
  i = 0;
  for (const LevelEntity* e : ctx.map.Of("red_button")) BuildButton(ctx, *e, i++, gates);
  SmilerCntrl::doorLink = &DoorCntrl::MonsterContact;
}

}  // namespace ns::content
