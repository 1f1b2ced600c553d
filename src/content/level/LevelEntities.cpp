/*
 * Builds the manager, the player and the interactive objects of a level from map entities, and
 * wires the components of each one together by pointer. Most builders follow one pattern: create a
 * root object, place it from the entity's position and yaw, hang visible parts and sound sources
 * under it as children, then add the controller and fill its fields. Order matters between them,
 * since the player takes spawn transforms and the Smiler takes path points that must exist
 * already, and both the manager and the player take a filled LevelUI. The marker pass skips the
 * kinds in the claimed set, so it has to run after that set is complete.
 */
#include "content/level/LevelEntities.h"

#include <cmath>
#include <map>
#include <set>

#include "content/gen/AnimationClips.h"
#include "content/gen/ProceduralMeshes.h"
#include "content/level/BuildKit.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelBuilder.h"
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

// The level manager carries the ambience; one-shots play on its "SFX" child.
GameManager* BuildManager(const LevelMap& m, const LevelAssets& a, const LevelUI& ui) {
  GameObject* gmObj = GameObject::Create("GameManager");
  auto* hum = gmObj->AddComponent<AudioSource>();
  hum->clip = a.hum;
  hum->loop = true;
  hum->playOnAwake = true;
  hum->volume = 0.35f;
  auto* sfx = Child(gmObj, "SFX")->AddComponent<AudioSource>();
  auto* click = Child(gmObj, "Click")->AddComponent<AudioSource>();
  click->clip = a.click;
  auto* gm = gmObj->AddComponent<GameManager>();
  // The component is added first so that its own default can be passed as the last argument; a
  // constant typed here would have to be kept equal to the one in GameManager.
  gm->saveDataCooldown = Tuned(m, "manager", "saveDataCooldown", gm->saveDataCooldown);
  gm->pausePanel = ui.pausePanel;
  gm->keyTips = ui.keyTips;
  gm->sfx = sfx;
  gm->exitDoorClip = a.exitDoorClip;
  gm->leverClip = a.leverClip;
  gm->timerTxt = ui.timer;
  gm->settings = ui.settings;
  // The click source is used only by the settings panel, so a UI without that panel leaves it
  // unconnected. The other UI pointers are handed on as they are, null or not.
  if (ui.settings) ui.settings->clickAudio = click;
  gm->loadingPanel = ui.loadingPanel;
  return gm;
}

// Makes an empty, named transform under the given parent. It sits 2 cm above the entity's position
// so that a capsule placed there does not start in contact with the floor.
GameObject* BuildSpawn(GameObject* parent, const LevelEntity& e, int i) {
  GameObject* s = Child(parent, "PlayerSpawn_" + std::to_string(i),
                        e.position + Vector3(0, 0.02f, 0), Yaw(e.yaw));
  return s;
}

// The player: capsule and feet at the root, the animated eye above it, the camera on top.
PlayerCntrl* BuildPlayer(const LevelMap& m, const LevelAssets& a, const LevelUI& ui,
                         const std::vector<Transform*>& spawns) {
  GameObject* player = GameObject::Create("Player");
  player->tag = "Player";
  // Only the first spawn places the player here; the full list goes to PlayerCntrl further down.
  // With an empty list the root keeps the transform it was created with.
  if (!spawns.empty())
    player->transform().SetPositionAndRotation(spawns[0]->position(), spawns[0]->rotation());
  // The centre is half the height, so the capsule runs from y = 0 to y = 1.8 and the root's origin
  // is at the feet. Changing the height alone would sink the feet or lift them. The eye at 1.62
  // stays 0.18 below the top.
  auto* cc = player->AddComponent<CharacterController>();
  cc->center = {0, 0.9f, 0};
  cc->height = 1.8f;
  cc->radius = 0.35f;
  player->AddComponent<AudioSource>()->volume = 0.7f;
  auto* heart = Child(player, "Heartbeat")->AddComponent<AudioSource>();
  heart->clip = a.heartbeat;
  heart->loop = true;
  // The eye height sits on "Head" so that the animated rig and the camera rest at zero: the
  // player puts the camera back at its local origin when it leaves a cabinet.
  GameObject* head = Child(player, "Head", {0, LevelBuilder::kEyeHeight, 0});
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
  // The fog colour is read once, at this point, so it must be set before the player is built.
  // Matching the two lets distant geometry fade into the background without a visible edge.
  cam->backgroundColor = RenderSettings::fogColor;
  camObj->AddComponent<AudioListener>();
  // Three anchors ahead of the camera at z = 1.2, 2.4 and 3.6, each 0.4 below eye level. As
  // children of the camera they follow its movement and its turning.
  std::array<Transform*, 3> dust{};
  for (int k = 0; k < 3; ++k)
    dust[size_t(k)] =
        &Child(camObj, "DustFX_" + std::to_string(k), {0, -0.4f, 1.2f + 1.2f * float(k)})
             ->transform();

  auto* pc = player->AddComponent<PlayerCntrl>();
  pc->camT = &camObj->transform();
  pc->camAnim = camAnim;
  // Only the first camera slot is filled here. The field of view set on this camera, 60, equals
  // the first entry of fovs below, so keep the two in step.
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
  return pc;
}

// Builds a wall lever whose root carries the tag, layer, collider, Animator and controller, while
// the plate, handle and mark are drawn as children.
GameObject* BuildLever(const LevelEntity& e, const LevelAssets& a, int i) {
  GameObject* lever = GameObject::Create("Lever_" + std::to_string(i));
  lever->tag = "Lever";
  lever->layer = Layer("Interact");
  // The root is set 0.07 off the wall and 1.3 above the wall point, so the offsets of the children
  // below are measured from the lever's middle and not from the floor.
  lever->transform().SetPosition(OnWall(e, 0.07f) + Vector3(0, 1.3f, 0));
  lever->transform().SetRotation(Yaw(e.yaw));
  auto* box = lever->AddComponent<BoxCollider>();
  // Depth 0.24 centred at 0.12 makes the box run from z = 0 to z = 0.24, so it extends only
  // forward from the root, around the protruding handle.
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

// Builds the exit with its origin at floor level against the wall. The sign light is on from the
// start, while the mark above the door waits for the controller.
GameObject* BuildExit(const LevelEntity& e, const LevelAssets& a) {
  GameObject* door = GameObject::Create("ExitDoor");
  door->tag = "ExitDoor";
  door->layer = Layer("Interact");
  door->transform().SetPosition(OnWall(e, 0.06f));
  door->transform().SetRotation(Yaw(e.yaw));
  auto* box = door->AddComponent<BoxCollider>();
  // The box spans y = 0 to 2.3 and z = -0.01 to 0.11, which keeps its bottom at the root's height.
  // Change centre and size together.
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
  // The mark's light is a component of the same object, so deactivating the mark turns off both
  // the sprite and its glow. The controller receives the pointer on the next line and can still
  // reach the inactive object.
  mark->SetActive(false);
  door->AddComponent<ExitDoorCntrl>()->markObj = mark;
  return door;
}

// Builds a hiding cabinet. Unlike the lever and the exit it stands at the entity's own position
// and is not moved to a wall.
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
  // The door's origin is at the left edge, x = -0.39, so turning this object swings the door about
  // that edge. Its children need +0.39 in x to return to the middle, as the vents do.
  GameObject* hinge = Child(model, "Door", {-0.39f, 0, 0.3f});
  Draw(hinge, a.cabinetDoor, a.cabinet);
  // From inside, the room's light shows through the door's vents.
  Draw(Child(hinge, "Vents", {0.39f, 1.55f, -0.014f}),
       MeshBuilder("Vents").Quad({0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0.36f, 0.22f}).Finish(),
       a.cabinetVents);
  auto* anim = model->AddComponent<Animator>();
  anim->controller = a.cabinetAnim;
  // This point lies inside the cabinet's solid box, which spans y = 0 to 2 and z = -0.3 to 0.3.
  // The controller therefore gets the collider as well as the point.
  GameObject* camPoint = Child(cab, "CamPoint", {0, 1.55f, 0.02f});
  auto* cntrl = cab->AddComponent<CabinetCntrl>();
  cntrl->anim = anim;
  cntrl->camPoint = &camPoint->transform();
  cntrl->cabinetSfx = a.cabinetClip;
  cntrl->doorColl = box;
  // The helper sits beside the Animator on the model while the controller is on the root, so it
  // needs this link back.
  model->AddComponent<CabinetAnimHelper>()->owner = cntrl;
  return cab;
}

// Builds an invisible trigger box that carries a subtitle in two languages. The entity's w and h
// are counted in cells and default to 2, so with a cell size of 3 an entity without them gets a 6
// by 6 area.
GameObject* BuildSubtitleTrigger(const LevelMap& m, const LevelEntity& e, int i) {
  GameObject* go = GameObject::Create("SubtitleTrigger_" + std::to_string(i));
  // Raising the centre by 1.2, half the box height of 2.4, puts the bottom of the box at the
  // entity's height.
  go->transform().SetPosition(e.position + Vector3(0, 1.2f, 0));
  // NameToLayer gives a negative number for an unregistered name, which is not a usable layer, so
  // index 2 is taken instead.
  go->layer =
      LayerMask::NameToLayer("Ignore Raycast") >= 0 ? LayerMask::NameToLayer("Ignore Raycast") : 2;
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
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
  // The limbs hang under the model beside the body, mirrored in x. Their origins are at 1.95 for
  // the arms and 1.05 for the legs, so each limb turns about its own upper joint.
  Draw(Child(model, "ArmL", {-0.32f, 1.95f, 0}), a.smilerArm, a.smilerBody);
  Draw(Child(model, "ArmR", {0.32f, 1.95f, 0}), a.smilerArm, a.smilerBody);
  Draw(Child(model, "LegL", {-0.13f, 1.05f, 0}), a.smilerLeg, a.smilerBody);
  Draw(Child(model, "LegR", {0.13f, 1.05f, 0}), a.smilerLeg, a.smilerBody);
  auto* anim = model->AddComponent<Animator>();
  anim->controller = a.smilerAnim;
  // The shadow is a child of the root and not of the model, so movement of the model leaves it on
  // the ground. The 1 cm lift keeps it from flickering against the floor.
  GameObject* shadow = Child(smiler, "BlobShadow", {0, 0.01f, 0});
  Draw(shadow,
       MeshBuilder("BlobShadow").Quad({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0.9f, 0.9f}).Finish(),
       a.blobShadow);
  GameObject* jumpscare = Child(smiler, "JumpscarePoint", {0, 2.3f, 0.25f});

  auto* voice = smiler->AddComponent<AudioSource>();
  voice->spatialBlend = 1;
  voice->maxDistance = 35;
  auto* steps = Child(smiler, "Steps")->AddComponent<AudioSource>();
  steps->spatialBlend = 1;
  steps->maxDistance = 25;
  // As a trigger it reports overlaps without blocking anything. It covers y = 0 to 2.4 and reaches
  // 0.55 to each side of the root.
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
  // The mask leaves out the Ignore Raycast layer given to the root above, so rays cast with it do
  // not stop at the Smiler's own trigger.
  c->raycastLayerMask = LayerMask::GetMask("Default", "Interact");
  c->jumpscarePoint = &jumpscare->transform();
  c->chaseClip = a.smilerChase;
  c->idleClip = a.smilerIdle;
  c->jumpscareClip = a.jumpscare;
  c->camGlitchClip = a.camGlitch;
  c->stepClips = a.smilerSteps;
  // These values pass the controller's own defaults along, while the agent's speed and the waiting
  // range use numbers written here.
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

// Leaves a PlaceMarker for each listed kind that no other part has claimed. An entity whose kind
// is not in the list is passed over silently, so a new kind needs an entry here to get a marker.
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
  // Numbering is separate for each kind, because a missing key starts at zero: door, gate, door
  // become door_0, gate_0, door_1. Skipped entities do not use up a number.
  std::map<std::string, int> counts;
  for (const LevelEntity& e : m.entities) {
    if (!kPlaces.count(e.kind) || claimed.count(e.kind)) continue;
    GameObject* go =
        Child(parent, e.kind + "_" + std::to_string(counts[e.kind]++), e.position, Yaw(e.yaw));
    auto* pm = go->AddComponent<PlaceMarker>();
    pm->kind = e.kind;
    pm->values = e.values;
    // The presence of w alone decides whether the size is set; otherwise the marker keeps its
    // default. With w = 3, h = 2 and a cell size of 2 the size is 6 by 4.
    if (e.Has("w")) pm->size = {e.Float("w") * m.cellSize, e.Float("h") * m.cellSize};
    // Door openings get their frames now so the passages read as doorways.
    if (e.kind == "door" || e.kind == "locked_door" || e.kind == "gate")
      Draw(go, a.doorFrameMesh, a.doorFrame, true);
  }
}

}  // namespace ns::content
