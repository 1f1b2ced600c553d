#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/gen/HazardAssets.h"
#include "content/level/LevelContext.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/monsters/DistortionTrigger.h"
#include "game/monsters/NullZoneTrigger.h"
#include "game/monsters/SmokeFXCntrl.h"
#include "game/monsters/SmokeFXTrigger.h"
#include "game/monsters/TeleportationTrigger.h"
#include "game/monsters/TheShadowCntrl.h"

namespace ns::content {
namespace {

constexpr float kTriggerHeight = 2.4f;

// A particle system that is already full when its object comes on (a zone's gas appears with
// its pipe's burst, not as a few puffs that take seconds to fill the corridor).
class WarmParticles : public Component {
 public:
  float warmSeconds = 4;
  void OnEnable() override {
    if (auto* ps = GetComponent<ParticleSystem>()) {
      ps->Simulate(warmSeconds);
      ps->Play();
    }
  }
};

// The teleporters' patch of snow: one shared material whose picture changes every few
// hundredths of a second.
class PortalFlicker : public Component {
 public:
  MaterialPtr material;
  std::vector<TexturePtr> frames;
  float frameTime = 0.05f;
  void Update() override {
    if (!material || frames.empty()) return;
    const size_t i = size_t(Time::time / frameTime) % frames.size();
    if (material->mainTexture != frames[i]) material->mainTexture = frames[i];
  }
};

int TriggerLayer() { return Layer("Ignore Raycast") ? Layer("Ignore Raycast") : 2; }

// A trigger volume w x h cells on the floor plan, standing on the floor, centred on the place.
BoxCollider* Volume(GameObject* go, const LevelMap& m, const LevelEntity& e, float defW,
                    float defH) {
  go->layer = TriggerLayer();
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->center = {0, kTriggerHeight * 0.5f, 0};
  box->size = {e.Float("w", defW) * m.cellSize, kTriggerHeight, e.Float("h", defH) * m.cellSize};
  return box;
}

// "rrggbb" or "rrggbbaa" (the loader refuses anything else).
Color ParseColor(const LevelEntity& e, Color def) {
  const std::string s = e.Text("color");
  if (s.size() != 6 && s.size() != 8) return def;
  auto byte = [&](size_t i) {
    return float(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.f;
  };
  return Color(byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : def.a);
}

// A flat emitter disc facing up, and the particles it makes.
ParticleSystem* Emitter(GameObject* go, const MaterialPtr& mat, float radius, float rate,
                        float life) {
  go->transform().SetRotation(Quat::Euler(-90, 0, 0));
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->material = mat;
  ps->coneRadius = radius;
  ps->coneAngle = 180;
  ps->startLifetime = life;
  ps->duration = life;
  ps->rateOverTime = rate;
  ps->maxParticles = int(rate * life * 1.5f) + 4;
  return ps;
}

// Emitters strung along the longer side of a w x d metre box, so a long zone fills evenly.
template <class F>
void AlongZone(GameObject* parent, const std::string& name, float w, float d, float y, F make) {
  const bool alongX = w >= d;
  const float len = alongX ? w : d, across = alongX ? d : w;
  const int n = std::max(1, int(std::ceil(len / std::max(across, 0.5f))));
  for (int i = 0; i < n; ++i) {
    const float at = -len * 0.5f + len * (float(i) + 0.5f) / float(n);
    GameObject* go = Child(parent, name + "_" + std::to_string(i),
                           alongX ? Vector3(at, y, 0) : Vector3(0, y, at));
    make(go, std::max(0.3f, std::min(across, len / float(n)) * 0.5f));
  }
}

// ---- The shadow --------------------------------------------------------------------------

void BuildShadow(LevelContext& ctx) {
  const LevelMap& m = ctx.map;
  const auto places = m.Of("shadow");
  ctx.Claim("shadow");
  if (places.empty()) return;
  const HazardAssets& h = HazardAssets::Get();
  GameObject* placesRoot = GameObject::Create("ShadowPlaces");
  std::vector<Transform*> points;
  for (const LevelEntity* e : places)
    points.push_back(&Child(placesRoot, "shadow_place_" + std::to_string(points.size()),
                            e->position, Yaw(e->yaw))
                          ->transform());

  GameObject* root = GameObject::Create("TheShadow");
  root->layer = TriggerLayer();
  root->transform().SetPositionAndRotation(points[0]->position(), points[0]->rotation());
  Draw(Child(root, "Figure"), h.shadowBody, h.shadow);
  // A faint dark smoke comes off it and stays behind for a moment when it is gone.
  GameObject* wisps = Child(root, "Wisps", {0, 1.0f, 0});
  ParticleSystem* ps = Emitter(wisps, h.shadowWisp, 0.22f, 7, 2.6f);
  ps->startSpeed = 0.12f;
  ps->startSize = 0.22f;
  ps->endSizeMultiplier = 2.2f;
  ps->startColor = Color(1, 1, 1, 0.32f);
  ps->gravityModifier = -0.012f;
  ps->fadeIn = 0.3f;
  ps->drag = 0.4f;

  auto* c = root->AddComponent<TheShadowCntrl>();
  c->shadowPositions = points;
  c->randomTeleportTime = {Tuned(m, "shadow", "timeMin", c->randomTeleportTime.x),
                           Tuned(m, "shadow", "timeMax", c->randomTeleportTime.y)};
  c->minDistanceToPlayer = Tuned(m, "shadow", "minDistanceToPlayer", c->minDistanceToPlayer);
}

// ---- Pipes, their smoke and their gas ----------------------------------------------------

constexpr float kMaxRun = 9;  // metres either way; a longer run turns up into the ceiling

// How far the ceiling run goes from `from` along `dir` before it meets a wall (or kMaxRun).
float RunLength(const LevelMap& m, Vector3 from, Vector3 dir) {
  float len = 0;
  for (; len < kMaxRun; len += 0.1f) {
    const Vector2 cell = m.WorldToCell(from + dir * (len + 0.1f));
    if (!m.IsWalkable(int(std::floor(cell.x)), int(std::floor(cell.y)))) break;
  }
  return len;
}

// A pipe along the ceiling through the place, with its straps and joints, split where it
// bursts. Returns the point the smoke comes out of, aimed down and out into the corridor.
Transform* BuildPipe(GameObject* root, const LevelMap& m, const LevelEntity& e, int i) {
  const HazardAssets& h = HazardAssets::Get();
  const Quaternion rot = Yaw(e.yaw);
  const Vector3 dir = rot * Vec3::forward, side = rot * Vec3::right;
  const float y = m.wallHeight - 0.2f;
  // Off to one side, clear of the lamps down the middle of the ceiling.
  Vector3 at = e.position + side * 0.45f;
  if (!m.IsWalkableAt(m.WorldToCell(at))) at = e.position;
  const float ahead = RunLength(m, at, dir), behind = RunLength(m, at, -dir);
  // Into the wall where it meets one; up into the ceiling where it does not.
  const float endAhead = ahead < kMaxRun - 0.05f ? 0.15f : 0.f;
  const float endBehind = behind < kMaxRun - 0.05f ? 0.15f : 0.f;
  const float len = ahead + behind + endAhead + endBehind;
  const float shift = ((ahead + endAhead) - (behind + endBehind)) * 0.5f;
  const Vector3 mid = at + dir * shift;

  GameObject* pipe = Child(root, "Pipe_" + std::to_string(i), Vector3(mid.x, y, mid.z), rot);
  GameObject* run = Child(pipe, "Run");
  run->transform().SetLocalScale({1, 1, len});
  Draw(run, h.pipeSegment, h.pipe, true);
  for (float s : {-1.f, 1.f}) {
    if ((s > 0 ? endAhead : endBehind) > 0) continue;
    GameObject* riser = Child(pipe, "Riser", {0, 0.1f, s * len * 0.5f}, Quat::Euler(90, 0, 0));
    riser->transform().SetLocalScale({1, 1, 0.2f + HazardAssets::kPipeRadius * 2});
    Draw(riser, h.pipeSegment, h.pipe, true);
  }
  const float along = -shift;  // the place, in the pipe's own frame
  int n = 0;
  for (float z = -len * 0.5f + 0.6f; z < len * 0.5f - 0.3f; z += 1.5f, ++n) {
    Draw(Child(pipe, "Strap", {0, 0.09f, z}), h.bracket, h.pipe, true);
    // A joint between every other pair of straps, but none crowding the split.
    if (n % 2 == 1 && std::fabs(z + 0.75f - along) > 0.5f)
      Draw(Child(pipe, "Joint", {0, 0, z + 0.75f}), h.flange, h.pipe, true);
  }
  // The split: a rusted collar with a broken stub hanging from it, turned the smoke's way.
  Draw(Child(pipe, "Collar", {0, 0, along}), h.flange, h.pipeRust, true);
  // Down and towards the middle of the corridor, in the pipe's frame.
  const Quaternion out = Quat::Euler(50, at == e.position ? 90.f : -90.f, 0);
  Draw(Child(pipe, "Stub", Vector3(0, 0, along) + out * Vector3(0, 0, 0.12f), out), h.burstStub,
       h.pipeRust, true);
  GameObject* fx = Child(pipe, "FxPos", Vector3(0, 0, along) + out * Vector3(0, 0, 0.22f), out);
  return &fx->transform();
}

// The smoke: a billowing cloud fed by a narrow jet, and a hiss that stays once it started.
SmokeFXCntrl* BuildSmoke() {
  const HazardAssets& h = HazardAssets::Get();
  GameObject* root = GameObject::Create("SmokeFX");
  auto* cloud = root->AddComponent<ParticleSystem>();
  cloud->material = h.smoke;
  cloud->playOnAwake = false;
  cloud->duration = 4.5f;
  cloud->startLifetime = 4.5f;
  cloud->startSpeed = 2.6f;
  cloud->startSize = 0.35f;
  cloud->endSizeMultiplier = 9;
  cloud->rateOverTime = 30;
  cloud->maxParticles = 220;
  cloud->coneAngle = 35;
  cloud->coneRadius = 0.05f;
  cloud->drag = 1.1f;
  cloud->gravityModifier = 0.006f;
  cloud->fadeIn = 0.08f;
  cloud->endAlpha = 0;
  cloud->startColor = Color(1, 1, 1, 0.14f);  // each pipe brings its own
  GameObject* jetObj = Child(root, "Jet");
  auto* jet = jetObj->AddComponent<ParticleSystem>();
  jet->material = h.smoke;
  jet->playOnAwake = false;
  jet->duration = 0.6f;
  jet->startLifetime = 0.6f;
  jet->startSpeed = 6;
  jet->startSize = 0.06f;
  jet->endSizeMultiplier = 6;
  jet->rateOverTime = 60;
  jet->maxParticles = 60;
  jet->coneAngle = 6;
  jet->coneRadius = 0.02f;
  jet->drag = 2.2f;
  jet->endAlpha = 0;
  jet->startColor = Color(1, 1, 1, 0.3f);

  auto* sfx = root->AddComponent<AudioSource>();
  sfx->clip = h.hiss;
  sfx->loop = true;
  sfx->spatialBlend = 1;
  sfx->minDistance = 1.5f;
  sfx->maxDistance = 22;
  sfx->volume = 0.7f;
  auto* c = root->AddComponent<SmokeFXCntrl>();
  c->burstClip = h.burst;
  return c;
}

// The gas a zone holds while it is on: slow, heavy puffs in the smoke's colour, hanging about
// head height.
void BuildHaze(GameObject* zone, float w, float d, Color color) {
  const HazardAssets& h = HazardAssets::Get();
  AlongZone(zone, "Haze", w, d, 0.55f, [&](GameObject* go, float radius) {
    ParticleSystem* ps = Emitter(go, h.haze, radius, 2.2f * radius * radius + 1.5f, 7);
    ps->startSpeed = 0.16f;
    ps->startSize = 0.9f;
    ps->endSizeMultiplier = 1.8f;
    ps->startColor = Color(color.r, color.g, color.b, 0.24f);
    ps->gravityModifier = -0.006f;
    ps->drag = 0.15f;
    ps->fadeIn = 0.3f;
    go->AddComponent<WarmParticles>()->warmSeconds = 7;
  });
}

void BuildPipesAndGas(LevelContext& ctx) {
  const LevelMap& m = ctx.map;
  ctx.Claim("pipe_burst");
  ctx.Claim("gas_zone");
  const HazardAssets& h = HazardAssets::Get();
  const auto pipes = m.Of("pipe_burst");
  const auto zones = m.Of("gas_zone");

  // Which pipe lets each gas out, for its colour and for whether it waits for the burst.
  std::map<std::string, const LevelEntity*> pipeOfGas;
  for (const LevelEntity* p : pipes)
    if (p->Has("gas")) pipeOfGas[p->Text("gas")] = p;

  const float amplitude = Tuned(m, "gas", "amplitude", DistortionTrigger().amplitude);
  const float killTime = Tuned(m, "gas", "killTime", DistortionTrigger().killTime);
  // The colour's alpha is the cloud's density per puff; a map colour without one takes this.
  const Color defaultSmoke(0.85f, 0.88f, 0.9f, 0.14f);
  GameObject* gasRoot = GameObject::Create("GasZones");
  std::map<std::string, GameObject*> gasById;
  int i = 0;
  for (const LevelEntity* e : zones) {
    GameObject* go = Child(gasRoot, "GasZone_" + (e->Has("id") ? e->Text("id") : std::to_string(i)),
                           e->position);
    BoxCollider* box = Volume(go, m, *e, 2, 2);
    auto* d = go->AddComponent<DistortionTrigger>();
    d->amplitude = e->Float("amplitude", amplitude);
    d->killTime = e->Float("kill", killTime);
    d->coughClip = h.cough;
    const auto owner = e->Has("id") ? pipeOfGas.find(e->Text("id")) : pipeOfGas.end();
    const Color tint = owner != pipeOfGas.end() ? ParseColor(*owner->second, defaultSmoke)
                                                : Color(0.7f, 0.75f, 0.45f, 1);
    BuildHaze(go, box->size.x, box->size.z, tint);
    if (owner != pipeOfGas.end()) {
      gasById[e->Text("id")] = go;
      go->SetActive(false);  // until its pipe bursts
    }
    ++i;
  }

  if (pipes.empty()) return;
  SmokeFXCntrl* smoke = BuildSmoke();
  GameObject* pipeRoot = GameObject::Create("Pipes");
  i = 0;
  for (const LevelEntity* e : pipes) {
    Transform* fx = BuildPipe(pipeRoot, m, *e, i);
    GameObject* go = Child(pipeRoot, "PipeTrigger_" + std::to_string(i), e->position);
    Volume(go, m, *e, 2, 2);
    auto* t = go->AddComponent<SmokeFXTrigger>();
    t->posId = int32_t(i);
    t->fxPos = fx;
    t->fxColor = ParseColor(*e, defaultSmoke);
    if (e->Has("gas")) t->distortionTrigger = gasById[e->Text("gas")];
    t->dangerSubtitle =
        e->Has("danger") ? e->Text("danger") != "0" : t->distortionTrigger != nullptr;
    ++i;
  }
  // Waiting at the first pipe, out of sight and silent until something bursts.
  if (!pipes.empty())
    smoke->transform()->SetPosition(pipes[0]->position + Vector3(0, m.wallHeight - 0.3f, 0));
}

// ---- Null zones ----------------------------------------------------------------------------

// Pale ash that rises from the floor instead of settling, some of it hanging still in the
// air, under a faint murk: the place looks wrong before anything happens in it.
void BuildNullAir(GameObject* zone, float w, float d) {
  const HazardAssets& h = HazardAssets::Get();
  AlongZone(zone, "Ash", w, d, 0.05f, [&](GameObject* go, float radius) {
    ParticleSystem* ps = Emitter(go, h.nullSpeck, radius, 16 * radius * radius + 8, 7);
    ps->startSpeed = 0.04f;
    ps->startSize = 0.03f;
    ps->endSizeMultiplier = 0.5f;
    ps->startColor = Color(0.62f, 0.58f, 0.8f, 0.75f);
    ps->gravityModifier = -0.005f;
    ps->fadeIn = 0.15f;
    go->AddComponent<WarmParticles>()->warmSeconds = 7;
  });
  AlongZone(zone, "Hanging", w, d, 1.1f, [&](GameObject* go, float radius) {
    ParticleSystem* ps = Emitter(go, h.nullSpeck, radius, 6 * radius * radius + 4, 9);
    ps->coneRadius = radius;
    ps->startSpeed = 0.25f;
    ps->drag = 2.5f;  // out a little, then frozen where it is
    ps->startSize = 0.022f;
    ps->startColor = Color(0.7f, 0.66f, 0.9f, 0.85f);
    ps->fadeIn = 0.3f;
    go->AddComponent<WarmParticles>()->warmSeconds = 9;
  });
  AlongZone(zone, "Murk", w, d, 0.6f, [&](GameObject* go, float radius) {
    ParticleSystem* ps = Emitter(go, h.nullMurk, radius, 1.5f * radius * radius + 1, 6);
    ps->startSpeed = 0.1f;
    ps->startSize = 1.1f;
    ps->endSizeMultiplier = 1.4f;
    ps->startColor = Color(0.05f, 0.02f, 0.09f, 0.07f);
    ps->gravityModifier = -0.003f;
    ps->fadeIn = 0.4f;
    go->AddComponent<WarmParticles>()->warmSeconds = 6;
  });
}

void BuildNullZones(LevelContext& ctx) {
  const LevelMap& m = ctx.map;
  ctx.Claim("null_zone");
  const HazardAssets& h = HazardAssets::Get();
  GameObject* root = GameObject::Create("NullZones");
  const float delay = Tuned(m, "nullzone", "effectDelay", NullZoneTrigger().effectDelay);
  int i = 0;
  for (const LevelEntity* e : m.Of("null_zone")) {
    GameObject* go = Child(root, "NullZone_" + std::to_string(i++), e->position);
    BoxCollider* box = Volume(go, m, *e, 2, 2);
    auto* n = go->AddComponent<NullZoneTrigger>();
    n->audioEffect = h.nullZone;
    n->effectDelay = delay;
    BuildNullAir(go, box->size.x, box->size.z);
  }
}

// ---- Teleporters ---------------------------------------------------------------------------

void BuildTeleporters(LevelContext& ctx) {
  const LevelMap& m = ctx.map;
  ctx.Claim("teleporter");
  ctx.Claim("teleport_target");
  const HazardAssets& h = HazardAssets::Get();
  GameObject* targetsRoot = GameObject::Create("TeleportTargets");
  std::map<std::string, Transform*> targets;
  for (const LevelEntity* e : m.Of("teleport_target"))
    targets[e->Text("id")] =
        &Child(targetsRoot, "teleport_target_" + e->Text("id"), e->position, Yaw(e->yaw))
             ->transform();

  GameObject* root = GameObject::Create("Teleporters");
  int i = 0;
  for (const LevelEntity* e : m.Of("teleporter")) {
    GameObject* go = Child(root, "Teleporter_" + std::to_string(i++), e->position);
    BoxCollider* box = Volume(go, m, *e, 1.2f, 1.2f);
    auto* t = go->AddComponent<TeleportationTrigger>();
    std::stringstream list(e->Text("target"));
    for (std::string id; std::getline(list, id, ',');)
      if (targets.count(id)) t->tPoints.push_back(targets[id]);

    // Snow on the floor where the picture gives way, motes rising out of it, and its crackle.
    GameObject* patch = Child(go, "Static", {0, 0.015f, 0});
    patch->transform().SetLocalScale({box->size.x + 0.5f, 1, box->size.z + 0.5f});
    Draw(patch, h.portalQuad, h.portal);
    GameObject* motes = Child(go, "Motes", {0, 0.05f, 0});
    ParticleSystem* ps =
        Emitter(motes, h.portalMote, std::max(box->size.x, box->size.z) * 0.45f, 14, 3.2f);
    ps->coneAngle = 6;
    ps->startSpeed = 0.55f;
    ps->startSize = 0.045f;
    ps->endSizeMultiplier = 0.4f;
    ps->startColor = Color(0.75f, 0.9f, 1, 0.8f);
    ps->fadeIn = 0.2f;
    motes->AddComponent<WarmParticles>()->warmSeconds = 3.2f;
    auto* hum = go->AddComponent<AudioSource>();
    hum->clip = h.portalHum;
    hum->loop = true;
    hum->playOnAwake = true;
    hum->spatialBlend = 1;
    hum->minDistance = 1;
    hum->maxDistance = 10;
    hum->volume = 0.45f;
  }
  if (i > 0) {
    auto* flicker = root->AddComponent<PortalFlicker>();
    flicker->material = h.portal;
    flicker->frames = h.portalFrames;
  }
}

}  // namespace

void BuildHazards(LevelContext& ctx) {
  BuildShadow(ctx);
  BuildPipesAndGas(ctx);
  BuildNullZones(ctx);
  BuildTeleporters(ctx);
}

}  // namespace ns::content
