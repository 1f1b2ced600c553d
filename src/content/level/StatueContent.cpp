#include <algorithm>
#include <cmath>

#include "content/gen/LevelContentPrep.h"
#include "content/gen/ProceduralMeshes.h"
#include "content/gen/StatueModel.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelContext.h"
#include "content/ui/Widgets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/devices/DoorCntrl.h"
#include "game/monsters/BlinkMeter.h"
#include "game/monsters/StatueCntrl.h"

namespace ns::content {
namespace {

// An open eye for the meter, white on clear: the almond of the lids and a dark iris.
TexturePtr EyeIcon() {
  static const TexturePtr tex = [] {
    auto t = std::make_shared<Texture>();
    t->name = "BlinkEye";
    t->width = 64;
    t->height = 32;
    t->repeat = false;
    t->rgba.assign(size_t(t->width * t->height * 4), 0);
    for (int y = 0; y < t->height; ++y)
      for (int x = 0; x < t->width; ++x) {
        const float u = (float(x) + 0.5f) / 32.f - 1.f, v = (float(y) + 0.5f) / 16.f - 1.f;
        const float lid = 0.92f * (1.f - u * u);  // half height of the almond at u
        const float edge = lid - std::fabs(v);
        if (edge < -0.08f) continue;
        const float r = std::sqrt(u * u * 1.2f + v * v);
        float a = std::clamp((edge + 0.08f) / 0.08f, 0.f, 1.f);
        float k = 1;
        if (edge > 0.06f) k = r < 0.16f ? 0.05f : r < 0.42f ? 0.3f : 0.95f;  // pupil, iris, white
        uint8_t* p = &t->rgba[size_t((y * t->width + x) * 4)];
        p[0] = p[1] = p[2] = uint8_t(255.f * k);
        p[3] = uint8_t(255.f * a);
      }
    return t;
  }();
  return tex;
}

constexpr int kBlinkOrder = 40;  // over the interface, under the pause screen and the tape marks

// The countdown to the next forced blink, top centre, and the dark of closed eyes over the
// whole screen.
BlinkMeter* BuildBlinkMeter(LevelContext& ctx) {
  RectTransform* root = ui::Stretch(ctx.ui.root, "BlinkMeter");
  auto* meter = root->gameObject()->AddComponent<BlinkMeter>();

  GameObject* obj =
      ui::Panel(root->gameObject(), "Meter", {0.5f, 1}, {0, -105}, {520, 96}, Color(0, 0, 0, 0.5f))
          ->gameObject();
  Image* eye = ui::Panel(obj, "Eye", {0, 0.5f}, {52, 0}, {64, 32}, Color(0.95f, 0.9f, 0.85f, 0.9f));
  eye->sprite = EyeIcon();
  Text* caption = ui::Label(obj, "Caption", "BLINK IN", "ДО МОРГАНИЯ", {0, 1}, {290, -24},
                            {380, 34}, 26, TextAnchor::MiddleLeft);
  caption->color = Color(0.9f, 0.86f, 0.78f, 0.8f);
  Image* back =
      ui::Panel(obj, "Bar", {0, 0}, {235, 30}, {270, 14}, Color(0.12f, 0.03f, 0.03f, 0.85f));
  RectTransform* fillRt = ui::Stretch(back->gameObject(), "Fill");
  auto* fill = fillRt->gameObject()->AddComponent<Image>();
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->color = Color(0.86f, 0.24f, 0.18f, 0.95f);
  fill->raycastTarget = false;
  Text* time = ui::Label(obj, "Time", BlinkMeter::CountdownText(meter->blinkCooldown, false), "",
                         {1, 0}, {-82, 37}, {130, 40}, 32, TextAnchor::MiddleRight);
  time->color = Color(0.98f, 0.95f, 0.88f, 0.95f);

  // Closed eyes cover the whole interface too, so the dark has a canvas of its own above it.
  GameObject* dark = ui::MakeCanvas("BlinkCanvas", kBlinkOrder);
  Image* panel = ui::Panel(dark, "BlinkPanel", {0.5f, 0.5f}, {0, 0}, {0, 0},
                           Color(0.035f, 0.008f, 0.006f, 0.985f));
  panel->rect()->anchorMin = {0, 0};
  panel->rect()->anchorMax = {1, 1};
  panel->gameObject()->SetActive(false);

  meter->obj = obj;
  meter->progressBar = fill;
  meter->timerTxt = time;
  meter->blinkPanel = panel->gameObject();
  meter->blinkCooldown = Tuned(ctx.map, "statue", "blinkCooldown", meter->blinkCooldown);
  meter->blinkTime = Tuned(ctx.map, "statue", "blinkTime", meter->blinkTime);
  obj->SetActive(false);
  return meter;
}

template <class T>
T* Body(Transform* at, Vector3 center, float radius) {
  auto* c = at->gameObject()->AddComponent<T>();
  c->center = center;
  c->radius = radius;
  return c;
}

GameObject* BuildStatueObject(LevelContext& ctx, const LevelEntity& e,
                              const std::vector<Transform*>& points) {
  const StatueModel& art = StatueModel::Get();
  GameObject* statue = GameObject::Create("Statue");
  ctx.out.statue = statue;
  statue->tag = "Statue";
  statue->layer = Layer("Ignore Raycast");
  statue->transform().SetPosition(e.position);
  statue->transform().SetRotation(Yaw(e.yaw));
  // One body: a ray that meets any part of the figure reports the Statue itself.
  statue->AddComponent<Rigidbody>();

  const StatueModel::Figure fig = art.Build(statue);
  // Stone the player bumps into and the line-of-sight rays meet: a ball round every check
  // point, so that a ray to the point stops on the figure, and the bulk of the body.
  const float radii[] = {0.15f, 0.22f, 0.085f, 0.085f, 0.085f, 0.085f};
  for (size_t i = 0; i < fig.checkPoints.size(); ++i)
    Body<SphereCollider>(fig.checkPoints[i], Vector3(0), radii[std::min(i, size_t(5))]);
  if (Transform* torso = fig.model->transform().Find("Hips/Torso")) {
    auto* c = Body<CapsuleCollider>(torso, {0, 0.3f, 0}, 0.16f);
    c->height = 0.8f;
  }
  for (const char* leg : {"Hips/LegL", "Hips/LegR"})
    if (Transform* t = fig.model->transform().Find(leg)) {
      auto* c = Body<CapsuleCollider>(t, {0, -0.27f, 0}, 0.08f);
      c->height = 0.62f;
    }

  GameObject* shadow = Child(statue, "BlobShadow", {0, 0.012f, 0});
  Draw(shadow,
       MeshBuilder("StatueShadow").Quad({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1.1f, 1.1f}).Finish(),
       ctx.assets.blobShadow);
  GameObject* jumpscare = Child(statue, "JumpscarePoint", {0, 1.95f, 0.25f});

  auto* steps = Child(statue, "Steps", {0, 0.3f, 0})->AddComponent<AudioSource>();
  steps->spatialBlend = 1;
  steps->maxDistance = 28;
  steps->volume = 0.9f;
  auto* trigger = statue->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->center = {0, 1.15f, 0};
  trigger->size = {1.3f, 2.3f, 1.3f};
  auto* agent = statue->AddComponent<NavAgent>();
  // Frozen while watched, it starts every move from a standstill: this is what a blink lets
  // it cover (about 2.8 m in 0.35 s from rest), and how fast it is upon an unwatching player.
  agent->acceleration = Tuned(ctx.map, "statue", "acceleration", 45);
  agent->angularSpeed = 720;
  agent->stoppingDistance = 0.2f;

  auto* c = statue->AddComponent<StatueCntrl>();
  c->spawnPoints = points;
  c->model = fig.model;
  c->modelRenderer = fig.body;
  c->blobShadow = shadow;
  c->anim = fig.anim;
  c->raycastPoints = fig.checkPoints;
  c->walkAudio = steps;
  c->raycastLayerMask = LayerMask::GetMask("Default", "Interact");
  c->jumpscarePoint = &jumpscare->transform();
  c->walkClips = art.steps;
  c->killClips = art.kills;
  const LevelMap& m = ctx.map;
  c->searchSpeed = Tuned(m, "statue", "searchSpeed", c->searchSpeed);
  c->chaseSpeed = Tuned(m, "statue", "chaseSpeed", c->chaseSpeed);
  c->blinkSpeed = Tuned(m, "statue", "blinkSpeed", c->blinkSpeed);
  c->poseChangeDelay = Tuned(m, "statue", "poseChangeDelay", c->poseChangeDelay);
  c->chaseTime = {Tuned(m, "statue", "chaseMin", c->chaseTime.x),
                  Tuned(m, "statue", "chaseMax", c->chaseTime.y)};
  c->chaseTimeoutRand = {Tuned(m, "statue", "pauseMin", c->chaseTimeoutRand.x),
                         Tuned(m, "statue", "pauseMax", c->chaseTimeoutRand.y)};
  agent->speed = c->searchSpeed;
  return statue;
}

}  // namespace

void PrepareStatueContent() { EyeIcon(); }

void BuildStatue(LevelContext& ctx) {
  ctx.Claim("statue_spawn");
  ctx.Claim("statue_point");
  BuildBlinkMeter(ctx);

  const auto where = ctx.map.Of("statue_spawn");
  if (where.empty()) return;
  if (where.size() > 1)
    Log::Warning("Level \"" + ctx.map.name + "\" line " + std::to_string(where[1]->line) +
                 ": one Statue per level; further statue_spawn lines are ignored");
  GameObject* pointsRoot = GameObject::Create("StatuePoints");
  std::vector<Transform*> points;
  auto place = ctx.map.Of("statue_point");
  if (place.empty()) place = where;
  for (const LevelEntity* e : place)
    points.push_back(&Child(pointsRoot, "statue_point_" + std::to_string(points.size()),
                            e->position, Yaw(e->yaw))
                          ->transform());
  BuildStatueObject(ctx, *where.front(), points);
  StatueCntrl::doorLink = &DoorCntrl::MonsterContact;
}

}  // namespace ns::content
