/*
 * Builds a level's smiling monster together with its lighting. BuildSmiling sets up the brightness
 * pass, the flicker and the lamps, then turns the spawn entities into transforms, stands the root
 * on the first one and hangs the model, voice, trigger and agent on it. SmilingCntrl comes last
 * and is handed the spawns, model and clips. The player and the geometry must already be in
 * ctx.out, because the parts that depend on them are skipped silently when they are null.
 */
#include <string>
#include <vector>

#include "content/gen/SmilingAssets.h"
#include "content/level/FlickerLamps.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelContext.h"
#include "engine/audio/Audio.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "game/effects/BrightnessPP.h"
#include "game/effects/FakeRealtimeLightning.h"
#include "game/monsters/SmilingCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace ns::content {
namespace {

// The brightness pass on the player's camera, the flicker that drives it, and the lamps that
// follow it.
void BuildLighting(LevelContext& ctx) {
  const LevelMap& m = ctx.map;
  // Without a player, or with a null first camera, there is no brightness pass, but the flicker
  // below is still created.
  Camera* cam = ctx.out.player ? ctx.out.player->cams[0] : nullptr;
  if (cam) {
    auto* pp = cam->gameObject()->AddComponent<BrightnessPP>();
    pp->Brightness = Tuned(m, "lighting", "brightness", pp->Brightness);
  }
  auto* flicker =
      GameObject::Create("FakeRealtimeLightning")->AddComponent<FakeRealtimeLightning>();
  flicker->darkBrightness = Tuned(m, "lighting", "darkBrightness", flicker->darkBrightness);
  flicker->timing.maxChangesPerSecond =
      Tuned(m, "lighting", "maxChangesPerSecond", flicker->timing.maxChangesPerSecond);
  if (ctx.out.geometry)
    if (Transform* lamps = ctx.out.geometry->transform().Find("Lamps"))
      lamps->gameObject()->AddComponent<FlickerLamps>()->Gather(lamps->gameObject());
}

// The figure: a pale, bony body bent forward, long arms, a huge head whose face is all grin.
GameObject* BuildModel(GameObject* root, const SmilingAssets& s) {
  // Torso, head and arms hang from Body while the legs hang from Model, so bending Body at the
  // hips leaves the legs standing.
  GameObject* model = Child(root, "Model");
  GameObject* body = Child(model, "Body", {0, SmilingAssets::kHipHeight, 0});
  Draw(body, s.torso, s.skin);
  GameObject* head = Child(body, "Head", {0, SmilingAssets::kNeckY, 0.04f});
  Draw(head, s.head, s.skin);
  Draw(Child(head, "Face"), s.faceQuad, s.face);
  // A little in front of the face, so that it is always drawn after it.
  Draw(Child(head, "Grin", {0, 0, 0.015f}), s.faceQuad, s.grin);
  // One arm mesh and one leg mesh serve both sides, moved but not mirrored: side -1 puts ArmL at
  // -kShoulderX, side 1 puts ArmR at +kShoulderX.
  for (float side : {-1.f, 1.f}) {
    Draw(Child(body, side < 0 ? "ArmL" : "ArmR",
               {side * SmilingAssets::kShoulderX, SmilingAssets::kShoulderY, 0}),
         s.arm, s.skin);
    Draw(Child(model, side < 0 ? "LegL" : "LegR",
               {side * SmilingAssets::kLegX, SmilingAssets::kHipHeight, 0}),
         s.leg, s.skin);
  }
  // BuildSmiling looks the animator up on this very object, so it cannot move to a child.
  auto* anim = model->AddComponent<Animator>();
  anim->controller = s.anim;
  return model;
}

}  // namespace

void BuildSmiling(LevelContext& ctx) {
  ctx.Claim("smiling_spawn");
  BuildLighting(ctx);
  const LevelMap& m = ctx.map;
  const SmilingAssets& s = SmilingAssets::Get();

  GameObject* pointsRoot = GameObject::Create("SmilingSpawns");
  std::vector<Transform*> spawns;
  for (const LevelEntity* e : m.Of("smiling_spawn"))
    spawns.push_back(&Child(pointsRoot, "smiling_spawn_" + std::to_string(spawns.size()),
                            e->position, Yaw(e->yaw))
                          ->transform());

  GameObject* root = GameObject::Create("Smiling");
  ctx.out.smiling = root;
  root->layer = Layer("Ignore Raycast") ? Layer("Ignore Raycast") : 2;
  // With no spawn in the map the root stays where it was created and the controller gets an empty
  // list.
  if (!spawns.empty())
    root->transform().SetPositionAndRotation(spawns[0]->position(), spawns[0]->rotation());
  GameObject* model = BuildModel(root, s);
  // Where the dying player's eye turns: the grin, as it rears up over them.
  GameObject* jumpscare = Child(root, "JumpscarePoint", {0, 2.15f, 0.35f});

  auto* voice = root->AddComponent<AudioSource>();
  voice->loop = true;
  voice->spatialBlend = 1;
  voice->minDistance = 2;
  voice->maxDistance = 45;
  auto* trigger = root->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  // The box starts at the root's own height and reaches further ahead than behind: y runs from 1.1
  // - 1.1 = 0 to 2.2, z from 0.2 - 0.6 = -0.4 to 0.8.
  trigger->center = {0, 1.1f, 0.2f};
  trigger->size = {1.f, 2.2f, 1.2f};
  auto* agent = root->AddComponent<NavAgent>();
  agent->acceleration = 30;
  agent->angularSpeed = 540;
  agent->stoppingDistance = 0;

  auto* c = root->AddComponent<SmilingCntrl>();
  c->spawnPoints = spawns;
  c->model = model;
  c->anim = model->GetComponent<Animator>();
  c->jumpscarePoint = &jumpscare->transform();
  c->chaseClip = s.chase;
  c->nearbyClip = s.nearby;
  c->jumpscareClip = ctx.assets.jumpscare;
  c->chaseSpeed = Tuned(m, "smiling", "chaseSpeed", c->chaseSpeed);
  c->nearbySpeed = Tuned(m, "smiling", "nearbySpeed", c->nearbySpeed);
  c->nearbyDistance = Tuned(m, "smiling", "nearbyDistance", c->nearbyDistance);
  // x is the minimum and y the maximum, each tuned under its own key.
  c->chaseTimeoutRand = {Tuned(m, "smiling", "timeoutMin", c->chaseTimeoutRand.x),
                         Tuned(m, "smiling", "timeoutMax", c->chaseTimeoutRand.y)};
}

}  // namespace ns::content
