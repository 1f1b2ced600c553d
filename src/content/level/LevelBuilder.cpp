/*
 * Turns a parsed level map into a playable scene. BuildGeometry makes the chunked walls, floors
 * and ceilings, the colliders, the lamps, the fog and the navigation grid. BuildScene calls it
 * first, then creates the interface, the manager and the player, and after them the levers, exit,
 * cabinets, subtitles and Smiler. The device builders follow, claiming the map kinds they handle,
 * and BuildPlaces comes last to put markers on listed kinds nobody claimed. Map rows run towards
 * -Z, so row r spans from (depth - r) * cellSize down to (depth - r - 1) * cellSize.
 */
#include "content/level/LevelBuilder.h"

#include <cmath>
#include <map>
#include <set>

#include "content/gen/AnimationClips.h"
#include "content/gen/ProceduralMeshes.h"
#include "content/level/LampFlicker.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelContext.h"
#include "content/level/LevelUI.h"
#include "content/level/PlaceMarker.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/core/GameManager.h"
#include "game/core/SubtitleTrigger.h"
#include "game/devices/ExitDoorCntrl.h"
#include "game/devices/LeverCntrl.h"
#include "game/frontend/SettingsPanel.h"
#include "game/monsters/SmilerAnimHelper.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/player/CabinetAnimHelper.h"
#include "game/player/CabinetCntrl.h"
#include "game/player/CamAnimHelper.h"
#include "game/player/HeadBob.h"
#include "game/player/PlayerCntrl.h"

namespace ns::content {
namespace {

constexpr int kChunk = 16;  // cells per side of a render chunk: culling works per chunk

// Wall faces between solid and walkable cells, merged into runs, one mesh per chunk and kind.
void BuildWallChunk(const LevelMap& m, int c0, int r0, bool pillars, MeshBuilder& mb, int& faces) {
  const float cs = m.cellSize, H = m.wallHeight, uv = 0.5f;
  auto isKind = [&](int c, int r) {
    const char ch = m.At(c, r);
    return pillars ? LevelMap::IsPillarChar(ch)
                   : LevelMap::IsWallChar(ch) && c >= 0 && r >= 0 && c < m.width && r < m.depth;
  };
  const int c1 = std::min(c0 + kChunk, m.width), r1 = std::min(r0 + kChunk, m.depth);
  // Texture coordinates come from the world position along the wall, so the pattern continues
  // where one run stops and the next begins. With right = +X, a run 4 wide centred at x = 4 gets u
  // from (4 - 2) * 0.5 = 1 to 3, and a run starting at x = 6 picks up again at 3.
  auto emit = [&](Vector3 center, Vector3 normal, Vector3 right, float width) {
    const float u0 = glm::dot(center - right * (width * 0.5f), right) * uv;
    mb.Quad(center, normal, right, {width, H}, {u0, 0}, {u0 + width * uv, H * uv});
    ++faces;
  };
  // Faces looking up or down the file (world +Z / -Z), merged along rows.
  for (int r = r0; r < r1; ++r)
    for (int dir : {-1, 1}) {
      // Each run starts at the first cell that is of the wanted kind and has a walkable neighbour
      // on this side, then grows while both stay true. It stops at the chunk's edge so the mesh
      // stays inside its chunk, but the neighbour test may look one row past that edge.
      int c = c0;
      while (c < c1) {
        if (!(isKind(c, r) && m.IsWalkable(c, r + dir))) {
          ++c;
          continue;
        }
        int end = c;
        while (end + 1 < c1 && isKind(end + 1, r) && m.IsWalkable(end + 1, r + dir)) ++end;
        // end is the last cell included, hence the + 1. Cells 2 to 4 at a cell size of 2 give a
        // width of 6, centred at x = (4 + 10) / 2 = 7.
        const float w = float(end - c + 1) * cs;
        const float x = (float(c) * cs + float(end + 1) * cs) * 0.5f;
        if (dir < 0)  // neighbour towards the top of the file: face looks +Z
          emit({x, H * 0.5f, float(m.depth - r) * cs}, {0, 0, 1}, {-1, 0, 0}, w);
        else
          emit({x, H * 0.5f, float(m.depth - r - 1) * cs}, {0, 0, -1}, {1, 0, 0}, w);
        c = end + 1;
      }
    }
  // Faces looking left or right (world -X / +X), merged along columns.
  for (int c = c0; c < c1; ++c)
    for (int dir : {-1, 1}) {
      int r = r0;
      while (r < r1) {
        if (!(isKind(c, r) && m.IsWalkable(c + dir, r))) {
          ++r;
          continue;
        }
        int end = r;
        while (end + 1 < r1 && isKind(c, end + 1) && m.IsWalkable(c + dir, end + 1)) ++end;
        const float len = float(end - r + 1) * cs;
        // Rows count against Z, so the run's first row has the higher edge. With depth 10, cell
        // size 2 and rows 3 to 4, the edges are 14 and 10 and the centre is z = 12.
        const float z = (float(m.depth - r) * cs + float(m.depth - end - 1) * cs) * 0.5f;
        if (dir < 0)
          emit({float(c) * cs, H * 0.5f, z}, {-1, 0, 0}, {0, 0, -1}, len);
        else
          emit({float(c + 1) * cs, H * 0.5f, z}, {1, 0, 0}, {0, 0, 1}, len);
        r = end + 1;
      }
    }
}

// Solid cells merged greedily into few boxes.
int BuildWallColliders(const LevelMap& m, GameObject* parent) {
  // Marks cells already covered by a box, indexed by r * width + c. Together with the scan order
  // this puts each solid cell in exactly one box, so the boxes never overlap.
  std::vector<char> used(size_t(m.width * m.depth), 0);
  auto solid = [&](int c, int r) { return m.IsSolid(c, r) && !used[size_t(r * m.width + c)]; };
  int boxes = 0;
  for (int r = 0; r < m.depth; ++r)
    for (int c = 0; c < m.width; ++c) {
      if (!solid(c, r)) continue;
      // The box first grows right as far as it can, then down for as long as the whole next row of
      // that width is solid and free. A solid block 3 wide and 2 deep, standing alone, gives w =
      // 3, h = 2 and a single box; the scan then skips its other five cells. The result depends on
      // the scan order and need not be the smallest possible number of boxes.
      int w = 1;
      while (c + w < m.width && solid(c + w, r)) ++w;
      int h = 1;
      for (;;) {
        if (r + h >= m.depth) break;
        bool ok = true;
        for (int i = 0; i < w && ok; ++i) ok = solid(c + i, r + h);
        if (!ok) break;
        ++h;
      }
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) used[size_t((r + y) * m.width + c + x)] = 1;
      const float cs = m.cellSize;
      // The box centre lies half its depth below the top edge of row r, because further rows go
      // towards -Z. The height is the full wall height, centred at half of it.
      GameObject* go = Child(parent, "WallCollider",
                             {(float(c) + float(w) * 0.5f) * cs, m.wallHeight * 0.5f,
                              (float(m.depth - r) - float(h) * 0.5f) * cs});
      go->AddComponent<BoxCollider>()->size = {float(w) * cs, m.wallHeight, float(h) * cs};
      ++boxes;
    }
  return boxes;
}

// Places one lamp per lamp character: '*' is steady, '~' stutters and 'x' is dead. A dead lamp
// gets a panel but no Light, which is also how FlickerLamps tells that it must stay dark, and it
// is left out of count.
void BuildLamps(const LevelMap& m, const LevelAssets& a, GameObject* parent, int& count) {
  for (int r = 0; r < m.depth; ++r)
    for (int c = 0; c < m.width; ++c) {
      const char ch = m.At(c, r);
      if (ch != '*' && ch != '~' && ch != 'x') continue;
      Vector3 p = m.CellCenter(c, r);
      p.y = m.wallHeight - 0.01f;
      GameObject* lamp = Child(parent, "Lamp", p);
      if (ch == 'x') {
        Draw(lamp, a.lightPanel, a.lampDead, true);
        continue;
      }
      auto* light = lamp->AddComponent<Light>();
      light->color = Color(1, 0.93f, 0.74f);
      light->intensity = 1.15f;
      light->range = 7;
      ++count;
      if (ch == '~') {
        // LampFlicker writes to its panel's emission, so it needs its own copy of the material.
        // With the shared one, a single stuttering tube would make the steady lamps' panels
        // stutter too.
        auto mat = std::make_shared<Material>(*a.lampOn);  // flickers alone
        Draw(lamp, a.lightPanel, mat);
        auto* f = lamp->AddComponent<LampFlicker>();
        f->lamp = light;
        f->panel = mat;
        // These two are the full-brightness values LampFlicker multiplies by its level. They match
        // what the lamp shows now, because the flicker does not write to the light until its first
        // change.
        f->onIntensity = light->intensity;
        f->onEmission = a.lampOn->emission;
      } else {
        Draw(lamp, a.lightPanel, a.lampOn, true);
      }
    }
}

GameObject* BuildSpawn(GameObject* parent, const LevelEntity& e, int i) {
  GameObject* s = Child(parent, "PlayerSpawn_" + std::to_string(i),
                        e.position + Vector3(0, 0.02f, 0), Yaw(e.yaw));
  return s;
}

GameObject* BuildLever(const LevelEntity& e, const LevelAssets& a, int i) {
  GameObject* lever = GameObject::Create("Lever_" + std::to_string(i));
  lever->tag = "Lever";
  // The layer is looked up by name, so EnsureLayers has to run before levers, the exit or cabinets
  // are built.
  lever->layer = Layer("Interact");
  // The lever's origin is up on the wall, not on the floor, so the collider and the child offsets
  // below are measured from there.
  lever->transform().SetPosition(OnWall(e, 0.07f) + Vector3(0, 1.3f, 0));
  lever->transform().SetRotation(Yaw(e.yaw));
  auto* box = lever->AddComponent<BoxCollider>();
  box->center = {0, 0.05f, 0.12f};
  box->size = {0.36f, 0.62f, 0.24f};
  lever->AddComponent<Outline>()->SetEnabled(false);
  Draw(Child(lever, "Plate"), a.leverPlate, a.lever);
  GameObject* handle = Child(lever, "Handle", {0, 0, 0.09f}, AnimationClips::Euler(25, 0, 0));
  Draw(handle, a.leverHandle, a.lever);
  GameObject* mark = Child(lever, "Mark", {0, 0.2f, 0.05f});
  mark->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
  Draw(mark, a.marker, a.leverMark);
  auto* anim = lever->AddComponent<Animator>();
  anim->controller = a.leverAnim;
  auto* cntrl = lever->AddComponent<LeverCntrl>();
  cntrl->mark = mark;
  return lever;
}

GameObject* BuildExit(const LevelEntity& e, const LevelAssets& a) {
  GameObject* door = GameObject::Create("ExitDoor");
  door->tag = "ExitDoor";
  door->layer = Layer("Interact");
  door->transform().SetPosition(OnWall(e, 0.06f));
  door->transform().SetRotation(Yaw(e.yaw));
  auto* box = door->AddComponent<BoxCollider>();
  // The door's origin is at its foot: a box 2.3 high centred at 1.15 spans 0 to 2.3, the same
  // width and height as the frame mesh.
  box->center = {0, 1.15f, 0.05f};
  box->size = {1.2f, 2.3f, 0.12f};
  door->AddComponent<Outline>()->SetEnabled(false);
  Draw(Child(door, "Leaf", {0, 0, 0.04f}), a.exitDoorMesh, a.exitDoor);
  Draw(Child(door, "Frame", {0, 0, 0.04f}), a.exitFrameMesh, a.exitFrame);
  // The sign glows a little green into the room.
  auto* glow = Child(door, "SignLight", {0, 2.2f, 0.6f})->AddComponent<Light>();
  glow->color = Color(0.3f, 1, 0.45f);
  glow->intensity = 0.7f;
  glow->range = 4;
  GameObject* mark = Child(door, "ExitMark", {0, 2.75f, 0.1f});
  Draw(mark, a.marker, a.exitMark);
  auto* markLight = mark->AddComponent<Light>();
  markLight->color = Color(0.3f, 1, 0.45f);
  markLight->intensity = 1.5f;
  markLight->range = 6;
  // The mark's light sits on the mark object, so it goes dark along with it. SignLight is a
  // separate child of the door and stays lit.
  mark->SetActive(false);
  door->AddComponent<ExitDoorCntrl>()->markObj = mark;
  return door;
}

GameObject* BuildCabinet(const LevelEntity& e, const LevelAssets& a, int i) {
  GameObject* cab = GameObject::Create("Cabinet_" + std::to_string(i));
  cab->tag = "Cabinet";
  cab->layer = Layer("Interact");
  cab->transform().SetPosition(e.position);
  cab->transform().SetRotation(Yaw(e.yaw));
  auto* box = cab->AddComponent<BoxCollider>();
  box->center = {0, 1, 0};
  box->size = {0.8f, 2, 0.6f};
  cab->AddComponent<Outline>()->SetEnabled(false);
  GameObject* model = Child(cab, "Model");
  Draw(Child(model, "Body"), a.cabinetBody, a.cabinet);
  // The door's origin is at its hinge, on the left front edge, so turning this object swings the
  // door. The vents hang from it and move along; their x offset of 0.39 cancels the hinge's -0.39
  // and brings them back to the cabinet's middle.
  GameObject* hinge = Child(model, "Door", {-0.39f, 0, 0.3f});
  Draw(hinge, a.cabinetDoor, a.cabinet);
  // From inside, the room's light shows through the door's vents.
  Draw(Child(hinge, "Vents", {0.39f, 1.55f, -0.014f}),
       MeshBuilder("Vents").Quad({0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0.36f, 0.22f}).Finish(),
       a.cabinetVents);
  auto* anim = model->AddComponent<Animator>();
  anim->controller = a.cabinetAnim;
  // The camera point belongs to the cabinet and not to the hinge, so it keeps still when the door
  // swings. Its height of 1.55 matches the vents.
  GameObject* camPoint = Child(cab, "CamPoint", {0, 1.55f, 0.02f});
  auto* cntrl = cab->AddComponent<CabinetCntrl>();
  cntrl->anim = anim;
  cntrl->camPoint = &camPoint->transform();
  cntrl->cabinetSfx = a.cabinetClip;
  cntrl->doorColl = box;
  model->AddComponent<CabinetAnimHelper>()->owner = cntrl;
  return cab;
}

GameObject* BuildSubtitleTrigger(const LevelMap& m, const LevelEntity& e, int i) {
  GameObject* go = GameObject::Create("SubtitleTrigger_" + std::to_string(i));
  // The volume is 2.4 high and centred 1.2 above the place, so it reaches from the place's own
  // height up to 2.4.
  go->transform().SetPosition(e.position + Vector3(0, 1.2f, 0));
  go->layer =
      LayerMask::NameToLayer("Ignore Raycast") >= 0 ? LayerMask::NameToLayer("Ignore Raycast") : 2;
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  // The map gives w and h in cells, with 2 as the default. A w of 3 at a cell size of 2 makes the
  // volume 6 metres wide.
  box->size = {e.Float("w", 2) * m.cellSize, 2.4f, e.Float("h", 2) * m.cellSize};
  auto* t = go->AddComponent<SubtitleTrigger>();
  t->data = Subtitle(e.Text("ru"), e.Text("en"), e.Float("time", 4));
  return go;
}

// The Smiler: a tall dark figure whose face is a glowing grin, with its voice, its footsteps,
// a trigger around it and its navigation agent. Without its controller in the build it stays
// hidden.
GameObject* BuildSmiler(const LevelMap& m, const LevelEntity& e, const LevelAssets& a,
                        const std::vector<Transform*>& points) {
  GameObject* smiler = GameObject::Create("Smiler");
  smiler->tag = "Smiler";
  smiler->layer =
      LayerMask::NameToLayer("Ignore Raycast") >= 0 ? LayerMask::NameToLayer("Ignore Raycast") : 2;
  smiler->transform().SetPosition(e.position);
  smiler->transform().SetRotation(Yaw(e.yaw));
  GameObject* model = Child(smiler, "Model");
  GameObject* body = Child(model, "Body");
  Draw(body, a.smilerBodyMesh, a.smilerBody);
  Draw(Child(body, "Face"), a.smilerFaceMesh, a.smilerFace);
  Draw(Child(model, "ArmL", {-0.32f, 1.95f, 0}), a.smilerArm, a.smilerBody);
  Draw(Child(model, "ArmR", {0.32f, 1.95f, 0}), a.smilerArm, a.smilerBody);
  Draw(Child(model, "LegL", {-0.13f, 1.05f, 0}), a.smilerLeg, a.smilerBody);
  Draw(Child(model, "LegR", {0.13f, 1.05f, 0}), a.smilerLeg, a.smilerBody);
  auto* anim = model->AddComponent<Animator>();
  anim->controller = a.smilerAnim;
  GameObject* shadow = Child(smiler, "BlobShadow", {0, 0.01f, 0});
  // The blob lies just above the floor, since at exactly the same height the two surfaces would
  // fight over the same depth.
  Draw(shadow,
       MeshBuilder("BlobShadow").Quad({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0.9f, 0.9f}).Finish(),
       a.blobShadow);
  GameObject* jumpscare = Child(smiler, "JumpscarePoint", {0, 2.3f, 0.25f});

  auto* voice = smiler->AddComponent<AudioSource>();
  voice->spatialBlend = 1;
  voice->maxDistance = 35;
  // Footsteps have their own source on a child, so the voice and the steps can differ in clip,
  // volume and range. The steps carry to 25, the voice to 35.
  auto* steps = Child(smiler, "Steps")->AddComponent<AudioSource>();
  steps->spatialBlend = 1;
  steps->maxDistance = 25;
  auto* trigger = smiler->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->center = {0, 1.2f, 0};
  trigger->size = {1.1f, 2.4f, 1.1f};
  auto* agent = smiler->AddComponent<NavAgent>();
  agent->speed = Tuned(m, "smiler", "agentSpeed", 3.2f);
  agent->acceleration = 10;
  agent->angularSpeed = 240;
  agent->stoppingDistance = 0.3f;
  auto* c = smiler->AddComponent<SmilerCntrl>();
  c->pathPoints = points;
  c->model = model;
  c->blobShadow = shadow;
  c->anim = anim;
  c->walkAudio = steps;
  // Levers, cabinets and the exit door are on Interact, so these rays can meet them. The Smiler's
  // own trigger is on a layer outside the mask and does not get in the way.
  c->raycastLayerMask = LayerMask::GetMask("Default", "Interact");
  c->jumpscarePoint = &jumpscare->transform();
  c->chaseClip = a.smilerChase;
  c->idleClip = a.smilerIdle;
  c->jumpscareClip = a.jumpscare;
  c->camGlitchClip = a.camGlitch;
  c->stepClips = a.smilerSteps;
  // The controller's current value is passed as the fallback, so a map that does not set a number
  // keeps the controller's own default. The waiting times below instead fall back to 1 and 4,
  // given here.
  c->activateTime = Tuned(m, "smiler", "activateTime", c->activateTime);
  c->chaseTime = Tuned(m, "smiler", "chaseTime", c->chaseTime);
  c->normalSpeed = Tuned(m, "smiler", "normalSpeed", c->normalSpeed);
  c->alertedSpeed = Tuned(m, "smiler", "alertedSpeed", c->alertedSpeed);
  c->chaseSpeed = Tuned(m, "smiler", "chaseSpeed", c->chaseSpeed);
  c->fleeSpeed = Tuned(m, "smiler", "fleeSpeed", c->fleeSpeed);
  c->waitingTime = {Tuned(m, "smiler", "waitMin", 1), Tuned(m, "smiler", "waitMax", 4)};
  model->AddComponent<SmilerAnimHelper>()->owner = c;
  return smiler;
}

void BuildPlaces(const LevelMap& m, const LevelAssets& a, GameObject* parent,
                 const std::set<std::string>& claimed) {
  static const std::set<std::string> kPlaces = {"door",
                                                "locked_door",
                                                "gate",
                                                "red_button",
                                                "cctv",
                                                "elevator",
                                                "pipe_burst",
                                                "gas_zone",
                                                "null_zone",
                                                "teleporter",
                                                "teleport_target",
                                                "shadow",
                                                "aw_bottle",
                                                "aw_machine",
                                                "battery",
                                                "statue_spawn",
                                                "statue_point",
                                                "smiling_spawn"};
  // Numbering is kept per kind, so two doors and a gate become door_0, door_1 and gate_0.
  std::map<std::string, int> counts;
  for (const LevelEntity& e : m.entities) {
    // Kinds outside the list, such as spawn or lever, are skipped here. A claimed kind is skipped
    // as well, because its own builder has dealt with it and a marker would only duplicate the
    // place.
    if (!kPlaces.count(e.kind) || claimed.count(e.kind)) continue;
    GameObject* go =
        Child(parent, e.kind + "_" + std::to_string(counts[e.kind]++), e.position, Yaw(e.yaw));
    auto* pm = go->AddComponent<PlaceMarker>();
    pm->kind = e.kind;
    pm->values = e.values;
    if (e.Has("w")) pm->size = {e.Float("w") * m.cellSize, e.Float("h") * m.cellSize};
    // Door openings get their frames now so the passages read as doorways.
    if (e.kind == "door" || e.kind == "locked_door" || e.kind == "gate")
      Draw(go, a.doorFrameMesh, a.doorFrame, true);
  }
}

}  // namespace

void LevelBuilder::EnsureLayers() {
  // Layers outlive a scene, so the check keeps a second load from adding the name again.
  if (LayerMask::NameToLayer("Interact") < 0) LayerMask::AddLayer(8, "Interact");
}

// Builds the static part of the level and stores the root, the collider count and the lamp count
// in out. The visible meshes are split into chunks, while the colliders are made once for the
// whole map.
GameObject* LevelBuilder::BuildGeometry(const LevelMap& m, const LevelAssets& a, Result& out) {
  GameObject* root = GameObject::Create("Level");
  const float cs = m.cellSize, H = m.wallHeight;

  for (int r0 = 0; r0 < m.depth; r0 += kChunk)
    for (int c0 = 0; c0 < m.width; c0 += kChunk) {
      const std::string id = std::to_string(c0 / kChunk) + "_" + std::to_string(r0 / kChunk);
      for (bool pillars : {false, true}) {
        MeshBuilder mb(pillars ? "Pillars_" + id : "Walls_" + id);
        int faces = 0;
        BuildWallChunk(m, c0, r0, pillars, mb, faces);
        // A chunk with no exposed faces of this kind creates no object, and its empty builder is
        // simply dropped.
        if (faces)
          Draw(Child(root, pillars ? "Pillars_" + id : "Walls_" + id), mb.Finish(),
               pillars ? a.pillar : a.wall, true);
      }
      // One walkable cell is enough to give the chunk a floor and a ceiling, each a single quad
      // that also runs under and over its walls. This test comes after the walls on purpose: a
      // fully solid chunk can still show faces towards a walkable cell next door.
      bool anyFloor = false;
      const int c1 = std::min(c0 + kChunk, m.width), r1 = std::min(r0 + kChunk, m.depth);
      for (int r = r0; r < r1 && !anyFloor; ++r)
        for (int c = c0; c < c1 && !anyFloor; ++c) anyFloor = m.IsWalkable(c, r);
      if (!anyFloor) continue;
      const float w = float(c1 - c0) * cs, d = float(r1 - r0) * cs;
      const Vector3 centre((float(c0) * cs + float(c1) * cs) * 0.5f, 0,
                           (float(m.depth - r0) * cs + float(m.depth - r1) * cs) * 0.5f);
      // Coordinates are taken from the world position so the pattern carries on from chunk to
      // chunk. With a scale of 0.5 and chunks 32 wide, the first is centred at x = 16 and gets u
      // from 0 to 16; the next is centred at 48 and starts at 16.
      auto worldUV = [&](float scale, Vector3 c, float flip) {
        const float u0 = (c.x - w * 0.5f) * scale, v0 = (flip * c.z - d * 0.5f) * scale;
        return std::pair<Vector2, Vector2>{{u0, v0}, {u0 + w * scale, v0 + d * scale}};
      };
      auto [fMin, fMax] = worldUV(0.5f, centre, -1);
      Draw(Child(root, "Floor_" + id),
           MeshBuilder("Floor_" + id)
               .Quad(centre, {0, 1, 0}, {1, 0, 0}, {w, d}, fMin, fMax)
               .Finish(),
           a.carpet, true);
      const Vector3 top = centre + Vector3(0, H, 0);
      auto [cMin, cMax] = worldUV(1.f / 1.2f, top, 1);
      Draw(Child(root, "Ceiling_" + id),
           MeshBuilder("Ceiling_" + id)
               .Quad(top, {0, -1, 0}, {1, 0, 0}, {w, d}, cMin, cMax)
               .Finish(),
           a.ceiling, true);
    }

  GameObject* colliders = Child(root, "Colliders");
  out.wallBoxes = BuildWallColliders(m, colliders);
  // The slab is 0.5 thick and centred at -0.25, so its top is exactly at y = 0. The ceiling slab
  // likewise starts at the wall height and extends upwards, leaving the full height between them
  // free.
  GameObject* floor = Child(colliders, "FloorCollider",
                            {float(m.width) * cs * 0.5f, -0.25f, float(m.depth) * cs * 0.5f});
  floor->AddComponent<BoxCollider>()->size = {float(m.width) * cs, 0.5f, float(m.depth) * cs};
  GameObject* ceiling = Child(colliders, "CeilingCollider",
                              {float(m.width) * cs * 0.5f, H + 0.25f, float(m.depth) * cs * 0.5f});
  ceiling->AddComponent<BoxCollider>()->size = {float(m.width) * cs, 0.5f, float(m.depth) * cs};

  // Lamps must be direct children of this object, because FlickerLamps::Gather looks only one
  // level below the root it is given.
  BuildLamps(m, a, Child(root, "Lamps"), out.lamps);

  // Dim, yellowed and a little hazy.
  RenderSettings::ambientLight = Color(0.2f, 0.18f, 0.12f);
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(0.1f, 0.09f, 0.05f);
  RenderSettings::fogDensity = 0.07f;

  // Navigation is built from the map's own mask and not from the colliders above, so a collider
  // added to the scene later does not change where agents can walk through this call.
  NavGrid::Build(m.width, m.depth, cs, Vector3(0), m.NavMask(), 0.3f);
  out.geometry = root;
  return root;
}

// The order matters: layers come before anything that looks them up, and the interface before the
// manager and player that are given its objects.
LevelBuilder::Result LevelBuilder::BuildScene(const LevelMap& m, const LevelAssets& a) {
  EnsureLayers();
  Result out;
  BuildGeometry(m, a, out);
  LevelUI ui = LevelUI::Build();

  // The level manager carries the ambience; one-shots play on its "SFX" child.
  GameObject* gmObj = GameObject::Create("GameManager");
  auto* hum = gmObj->AddComponent<AudioSource>();
  hum->clip = a.hum;
  hum->loop = true;
  hum->playOnAwake = true;
  hum->volume = 0.35f;
  auto* sfx = Child(gmObj, "SFX")->AddComponent<AudioSource>();
  // The click has its own source, which is handed to the settings panel below if the interface has
  // one.
  auto* click = Child(gmObj, "Click")->AddComponent<AudioSource>();
  click->clip = a.click;
  auto* gm = gmObj->AddComponent<GameManager>();
  gm->saveDataCooldown = Tuned(m, "manager", "saveDataCooldown", gm->saveDataCooldown);
  gm->pausePanel = ui.pausePanel;
  gm->keyTips = ui.keyTips;
  gm->sfx = sfx;
  gm->exitDoorClip = a.exitDoorClip;
  gm->leverClip = a.leverClip;
  gm->timerTxt = ui.timer;
  gm->settings = ui.settings;
  if (ui.settings) ui.settings->clickAudio = click;
  gm->loadingPanel = ui.loadingPanel;
  out.manager = gm;

  GameObject* spawnRoot = GameObject::Create("PlayerSpawns");
  std::vector<Transform*> spawns;
  int i = 0;
  for (const LevelEntity* e : m.Of("spawn"))
    spawns.push_back(&BuildSpawn(spawnRoot, *e, i++)->transform());

  // Player: capsule and feet at the root, the animated eye above it, the camera on top.
  GameObject* player = GameObject::Create("Player");
  player->tag = "Player";
  // The player starts at the first spawn in the map's list; the full list is passed to PlayerCntrl
  // further down. Without a spawn the player stays where it was created.
  if (!spawns.empty())
    player->transform().SetPositionAndRotation(spawns[0]->position(), spawns[0]->rotation());
  auto* cc = player->AddComponent<CharacterController>();
  // A capsule 1.8 high centred at 0.9 puts the feet at the player's origin, so placing the player
  // on a spawn stands it there.
  cc->center = {0, 0.9f, 0};
  cc->height = 1.8f;
  cc->radius = 0.35f;
  player->AddComponent<AudioSource>()->volume = 0.7f;
  auto* heart = Child(player, "Heartbeat")->AddComponent<AudioSource>();
  heart->clip = a.heartbeat;
  heart->loop = true;
  // The eye height sits on "Head" so that the animated rig and the camera rest at zero: the
  // player puts the camera back at its local origin when it leaves a cabinet.
  GameObject* head = Child(player, "Head", {0, kEyeHeight, 0});
  GameObject* rig = Child(head, "CamAnim");
  auto* camAnim = rig->AddComponent<Animator>();
  camAnim->controller = a.camera;
  rig->AddComponent<CamAnimHelper>()->fallClip = a.fall;
  rig->AddComponent<HeadBob>();
  GameObject* camObj = Child(rig, "Main Camera");
  camObj->tag = "MainCamera";
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 60;
  cam->nearClipPlane = 0.05f;
  cam->farClipPlane = 60;
  // Reads the fog colour that BuildGeometry has just set, so distant surfaces fade into the same
  // colour as the empty background.
  cam->backgroundColor = RenderSettings::fogColor;
  camObj->AddComponent<AudioListener>();
  // The three points hang from the camera and move with the view, at 1.2, 2.4 and 3.6 in front of
  // it and 0.4 below.
  std::array<Transform*, 3> dust{};
  for (int k = 0; k < 3; ++k)
    dust[size_t(k)] =
        &Child(camObj, "DustFX_" + std::to_string(k), {0, -0.4f, 1.2f + 1.2f * float(k)})
             ->transform();

  auto* pc = player->AddComponent<PlayerCntrl>();
  pc->camT = &camObj->transform();
  pc->camAnim = camAnim;
  pc->cams = {cam, nullptr};
  pc->walkSpeed = Tuned(m, "player", "walkSpeed", 4);
  pc->runK = Tuned(m, "player", "runK", 1.5f);
  pc->yBorders = {-80, 80};
  pc->fovs = {60, 62, 68};
  pc->mobileControls = ui.mobileControls;
  pc->rightJoystick = ui.lookJoystick;
  pc->interactBtn = ui.interactBtn;
  pc->crosshairs = ui.crosshairs;
  pc->staminaMeterObj = ui.staminaMeterObj;
  pc->staminaMeterPP = ui.staminaFill;
  pc->smColors = ui.staminaColors;
  pc->stepClips = a.footsteps;
  pc->pickupClip = a.pickup;
  pc->sodaClip = a.drinking;
  pc->audioGlitchClip = a.camGlitch;
  pc->heartbeatAudio = heart;
  pc->awCounter = ui.awCounter;
  pc->dustFXSpawns = dust;
  pc->spawns = spawns;
  out.player = pc;

  i = 0;
  for (const LevelEntity* e : m.Of("lever")) out.levers.push_back(BuildLever(*e, a, i++));
  // Only the first exit in the map is built, and the same goes for the Smiler below. Without one,
  // the matching field of out is left as it was.
  if (const LevelEntity* e = m.First("exit")) out.exit = BuildExit(*e, a);
  i = 0;
  for (const LevelEntity* e : m.Of("cabinet")) out.cabinets.push_back(BuildCabinet(*e, a, i++));
  i = 0;
  for (const LevelEntity* e : m.Of("subtitle")) BuildSubtitleTrigger(m, *e, i++);
  // The points are gathered before the Smiler is built because its controller receives the list at
  // that moment.
  std::vector<Transform*> smilerPoints;
  GameObject* pointsRoot = GameObject::Create("SmilerPoints");
  for (const LevelEntity* e : m.Of("smiler_point")) {
    GameObject* go = Child(pointsRoot, "smiler_point_" + std::to_string(smilerPoints.size()),
                           e->position, Yaw(e->yaw));
    smilerPoints.push_back(&go->transform());
  }
  if (const LevelEntity* e = m.First("smiler")) out.smiler = BuildSmiler(m, *e, a, smilerPoints);

  // The context starts with no claimed kinds, and the builders below add theirs. BuildPlaces has
  // to stay after them: run earlier, it would find the set incomplete and put markers on places
  // that also get a real device.
  LevelContext ctx{m, a, ui, out, {}};
  BuildDoors(ctx);
  BuildStatue(ctx);
  BuildSmiling(ctx);
  BuildScreenEffects(ctx);
  BuildScannerAndPickups(ctx);
  BuildHazards(ctx);
  BuildCctvAndElevators(ctx);
  BuildSoundscape(ctx);
  BuildPlaces(m, a, GameObject::Create("DevicePlaces"), ctx.claimed);
  return out;
}

}  // namespace ns::content
