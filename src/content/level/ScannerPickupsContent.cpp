/*
 * Creates the hand-held scanner and the level's almond water machines, bottles and batteries.
 * BuildScannerAndPickups builds the scanner first, then turns map entities into usable objects and
 * hands the collected lists to two spawner components. The scanner's display is an interface tree
 * without a canvas: BuildDisplay lays it out and wires its parts into ScannerCntrl, and
 * ScannerScreen paints it into a texture that the model's screen material shows. The monsters and
 * the touch controls are read from the context during the build, so they must be in place
 * beforehand.
 */
#include <cmath>
#include <string>
#include <vector>

#include "content/gen/ScannerPickupsModels.h"
#include "content/level/LevelContext.h"
#include "content/level/ScannerScreen.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/devices/AWMachineCntrl.h"
#include "game/devices/AWSpawner.h"
#include "game/devices/BatterySpawner.h"
#include "game/devices/ScannerCntrl.h"

namespace ns::content {
namespace {

const Color kPhosphor(0.45f, 1, 0.55f, 1);
const Color kPhosphorDim(0.25f, 0.6f, 0.32f, 1);

// Passes null through, so a level lacking one of the monsters still fills that slot.
Transform* TransformOf(GameObject* go) { return go ? &go->transform() : nullptr; }

// With no sprite the picture is a flat rectangle of the given colour.
Image* Picture(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos,
               Vector2 size, Color color, TexturePtr sprite = nullptr) {
  Image* img = ui::Panel(parent, name, anchor, pos, size, color);
  img->sprite = std::move(sprite);
  return img;
}

Text* Readout(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor,
              Vector2 pos, Vector2 size, TextAnchor align) {
  // The empty Russian string leaves out the translator, which would otherwise compete with the
  // clock and battery values written here.
  Text* t = ui::Label(parent, name, text, "", anchor, pos, size, 24, align);
  t->color = kPhosphor;
  return t;
}

// The radar screen's interface, 256 x 256 layout units: the clock and the battery along the top,
// the radar below, and the low-battery picture in its place while the battery is empty.
void BuildDisplay(ScannerCntrl* sc, ScannerScreen* screen, const ScannerPickupsModels& mdl,
                  GameObject* parent) {
  const float N = float(ScannerPickupsModels::kScreenPixels);
  GameObject* root = GameObject::Create("ScannerDisplay", &parent->transform());
  auto* rootRt = root->AddComponent<RectTransform>();
  // The texture has the same side in pixels, so one layout unit is one texel and the small sizes
  // below are exact pixel counts.
  rootRt->sizeDelta = {N, N};
  screen->root = rootRt;
  screen->background = Color(0.015f, 0.04f, 0.02f);

  Image* bar = Picture(root, "StatusBar", {0.5f, 1}, {0, -17}, {N, 34}, Color(0.04f, 0.11f, 0.06f));
  sc->timeTxt = Readout(bar->gameObject(), "Clock", "--:--", {0, 0.5f}, {52, 0}, {90, 30},
                        TextAnchor::MiddleLeft);
  Image* shell =
      Picture(bar->gameObject(), "BatteryShell", {1, 0.5f}, {-36, 0}, {42, 20}, kPhosphorDim);
  Picture(shell->gameObject(), "Nub", {1, 0.5f}, {3, 0}, {5, 9}, kPhosphorDim);
  // Each layer is 4 units smaller than the one around it, 42 by 20, then 38 by 16, then 34 by 12,
  // which leaves a 2 unit rim and a 2 unit gap around the charge.
  Picture(shell->gameObject(), "Inside", {0.5f, 0.5f}, {0, 0}, {38, 16},
          Color(0.02f, 0.05f, 0.03f));
  Image* fill = Picture(shell->gameObject(), "Charge", {0.5f, 0.5f}, {0, 0}, {34, 12}, kPhosphor);
  fill->fillMethod = Image::FillMethod::Horizontal;
  sc->batteryPP = fill;
  sc->batteryTxt = Readout(bar->gameObject(), "Percent", "100%", {1, 0.5f}, {-104, 0}, {80, 30},
                           TextAnchor::MiddleRight);

  // Spans 6 to 222 vertically, which is exactly where the 34 unit status bar begins on a 256 unit
  // screen.
  RectTransform* radar = ui::Rect(root, "Radar", {0.5f, 0}, {0, 114}, {216, 216});
  sc->scannerUI = radar->gameObject();
  Picture(radar->gameObject(), "Face", {0.5f, 0.5f}, {0, 0}, {216, 216}, Color::White(),
          mdl.radarBase);
  // The sweep is one quarter of the face, turning about its corner at the centre.
  RectTransform* sweep =
      ui::Rect(radar->gameObject(), "Sweep", {0.5f, 0.5f}, {0, 0}, {108, 108}, {0, 0});
  Image* sweepImg = sweep->gameObject()->AddComponent<Image>();
  sweepImg->sprite = mdl.radarSweep;
  sc->radarGradient = sweep;
  // Zero-sized at the radar's centre, so a mark's anchored position is directly its offset from
  // the holder.
  RectTransform* marks = ui::Rect(radar->gameObject(), "Marks", {0.5f, 0.5f}, {0, 0}, {0, 0});
  sc->markParent = marks->transform();
  // Copied so that the lambda shares ownership of the texture and does not depend on a reference
  // to mdl.
  const TexturePtr dot = mdl.markDot;
  // Returns a fresh, unparented mark on each call; it shows on the radar once placed under
  // markParent.
  sc->leverMarkTemplate = [dot] {
    GameObject* m = GameObject::Create("LeverMark");
    auto* rt = m->AddComponent<RectTransform>();
    rt->sizeDelta = {13, 13};
    auto* img = m->AddComponent<Image>();
    img->sprite = dot;
    img->color = Color(1, 0.8f, 0.2f, 0.95f);
    // Set here because these marks are made later and miss the pass over the images at the end of
    // this function.
    img->raycastTarget = false;
    return m;
  };
  Image* exitMark = Picture(marks->gameObject(), "ExitMark", {0.5f, 0.5f}, {0, 0}, {18, 18},
                            Color(0.3f, 1, 1), dot);
  exitMark->gameObject()->SetActive(false);
  sc->exitMark = exitMark->rect();
  for (int i = 0; i < ScannerCntrl::kMonsterSlots; ++i) {
    // Starts with zero alpha, which the painter skips, so the marks stay unseen until their colour
    // is raised.
    Image* m = Picture(marks->gameObject(), "EnemyMark_" + std::to_string(i), {0.5f, 0.5f}, {0, 0},
                       {28, 28}, Color(1, 0, 0, 0), dot);
    sc->enemyMarks[size_t(i)] = m->rect();
    sc->enemyMarkImgs[size_t(i)] = m;
  }
  // The holder, at the centre, looking up the screen.
  Picture(radar->gameObject(), "Holder", {0.5f, 0.5f}, {0, 0}, {7, 7}, Color(0.8f, 1, 0.85f), dot);

  // Takes the radar's exact place, so the two are meant to be shown in turn; this one starts
  // hidden.
  RectTransform* low = ui::Rect(root, "LowBattery", {0.5f, 0}, {0, 114}, {216, 216});
  Picture(low->gameObject(), "Icon", {0.5f, 0.5f}, {0, 22}, {120, 120}, Color(1, 0.25f, 0.2f),
          mdl.batteryIcon);
  Text* msg = ui::Label(low->gameObject(), "Text", "LOW BATTERY", "НИЗКИЙ ЗАРЯД", {0.5f, 0.5f},
                        {0, -52}, {216, 34}, 26);
  msg->color = Color(1, 0.3f, 0.25f);
  low->gameObject()->SetActive(false);
  sc->lowBatteryMessage = low->gameObject();

  // Catches images added without Panel, such as the sweep, which would otherwise still be raycast
  // targets.
  for (Image* img : root->GetComponentsInChildren<Image>(true)) img->raycastTarget = false;
}

ScannerCntrl* BuildScanner(LevelContext& ctx, const ScannerPickupsModels& mdl) {
  GameObject* obj = GameObject::Create("Scanner");
  auto* sfx = obj->AddComponent<AudioSource>();
  sfx->spatialBlend = 0;
  sfx->volume = 0.6f;
  auto* anim = obj->AddComponent<Animator>();
  anim->controller = mdl.scannerAnim;

  // The visible parts hang under Model, not on obj, so Model can be hidden while the controller,
  // sound and screen components on obj stay active.
  GameObject* model = Child(obj, "Model", ScannerPickupsModels::HeldPosition());
  Draw(Child(model, "Body"), mdl.scannerBody, mdl.scannerBodyMat);
  auto tex = std::make_shared<Texture>();
  tex->name = "ScannerScreen";
  tex->width = tex->height = ScannerPickupsModels::kScreenPixels;
  tex->rgba.assign(size_t(tex->width * tex->height * 4), 0);
  // The pixels are repainted during play, and smaller levels would have to be rebuilt after each
  // paint.
  tex->mipmaps = false;
  tex->repeat = false;
  auto screenMat = std::make_shared<Material>();
  screenMat->name = "ScannerScreen";
  screenMat->shader = "Unlit";
  // This material and ScannerScreen hold the same texture, which is how a repaint reaches the
  // model.
  screenMat->mainTexture = tex;
  Draw(Child(model, "Screen"), mdl.scannerScreen, screenMat);

  auto* sc = obj->AddComponent<ScannerCntrl>();
  sc->model = model;
  // The device trails quick turns a little, as in a hand.
  sc->rotSpeed = Tuned(ctx.map, "scanner", "rotSpeed", 14);
  sc->radarGradientRotSpeed = Tuned(ctx.map, "scanner", "sweepSpeed", -140);
  sc->markColorLerp = Tuned(ctx.map, "scanner", "markColorLerp", 1.6f);
  // Passes the component's own default in, so that number is kept in one place.
  sc->maxEnemyDistance = Tuned(ctx.map, "scanner", "maxEnemyDistance", sc->maxEnemyDistance);
  sc->batteryWasteK = Tuned(ctx.map, "scanner", "batteryWasteK", sc->batteryWasteK);
  sc->beepClip = mdl.beep;
  sc->activateClip = mdl.activate;
  sc->deactivateClip = mdl.deactivate;
  // In the order of the radar's slots: Smiler, Statue, Smiling.
  sc->monsters = {TransformOf(ctx.out.smiler), TransformOf(ctx.out.statue),
                  TransformOf(ctx.out.smiling)};

  auto* screen = obj->AddComponent<ScannerScreen>();
  screen->texture = tex;
  // Painting is skipped while the model is inactive in the hierarchy.
  screen->visibleWhen = model;
  BuildDisplay(sc, screen, mdl, obj);

  // Phones raise and lower it with a button above the interact one.
  if (ctx.ui.mobileControls) {
    // Spans 620 to 740 from the bottom, clear of the interact button, whose top is at 440 + 95 =
    // 535.
    RectTransform* rt =
        ui::Rect(ctx.ui.mobileControls, "ScannerButton", {1, 0}, {-220, 680}, {120, 120});
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = mdl.markDot;
    img->color = Color(1, 1, 1, 0.22f);
    Text* t = ui::Label(rt->gameObject(), "Text", "X", "", {0.5f, 0.5f}, {0, 0}, {120, 120}, 40);
    t->color = Color(1, 1, 1, 0.8f);
    rt->gameObject()->AddComponent<Button>()->onClick.push_back([] {
      if (ScannerCntrl::Instance) ScannerCntrl::Instance->ToggleState();
    });
  }
  return sc;
}

// A usable pickup or device: tag, the "Interact" layer, a collider for the ray and a highlight.
GameObject* Usable(const std::string& name, const std::string& tag, Vector3 pos, float yaw,
                   Vector3 boxCenter, Vector3 boxSize) {
  GameObject* go = GameObject::Create(name);
  go->tag = tag;
  go->layer = Layer("Interact");
  go->transform().SetPosition(pos);
  go->transform().SetRotation(Yaw(yaw));
  auto* box = go->AddComponent<BoxCollider>();
  box->center = boxCenter;
  box->size = boxSize;
  // The highlight is attached switched off, ready to be enabled when the object is pointed at.
  go->AddComponent<Outline>()->SetEnabled(false);
  return go;
}

}  // namespace

void BuildScannerAndPickups(LevelContext& ctx) {
  ctx.Claim("aw_bottle");
  ctx.Claim("aw_machine");
  ctx.Claim("battery");
  const ScannerPickupsModels& mdl = ScannerPickupsModels::Get();
  BuildScanner(ctx, mdl);

  std::vector<AWMachineCntrl*> machines;
  int i = 0;
  for (const LevelEntity* e : ctx.map.Of("aw_machine")) {
    // The collider's depth is centred at 0.36 with size 0.72, so it runs from the object's origin
    // plane forwards and not back into the wall.
    GameObject* go = Usable("AWMachine_" + std::to_string(i++), "AWMachine", OnWall(*e, 0.3f),
                            e->yaw, {0, 1, 0.36f}, {0.92f, 2, 0.72f});
    Draw(Child(go, "Body"), mdl.machine, mdl.machineMat);
    Draw(Child(go, "Glass"), mdl.machineGlass, mdl.machineGlassMat);
    // At 1.1 forward the light stands in front of the 0.72 deep body, so it lights the space
    // before the machine.
    auto* glow = Child(go, "Glow", {-0.1f, 1.3f, 1.1f})->AddComponent<Light>();
    glow->color = Color(0.6f, 0.85f, 1);
    glow->intensity = 0.6f;
    glow->range = 3.5f;
    machines.push_back(go->AddComponent<AWMachineCntrl>());
  }

  std::vector<GameObject*> bottles;
  i = 0;
  for (const LevelEntity* e : ctx.map.Of("aw_bottle")) {
    // Each bottle stands a little differently.
    const float yaw = e->yaw + float((i * 137) % 360);
    GameObject* go = Usable("AWBottle_" + std::to_string(i++), "AW", e->position, yaw,
                            {0, 0.12f, 0}, {0.16f, 0.24f, 0.16f});
    Draw(Child(go, "Model"), mdl.bottle, mdl.pickupMat);
    bottles.push_back(go);
  }
  GameObject* awObj = GameObject::Create("AWSpawner");
  auto* aw = awObj->AddComponent<AWSpawner>();
  // Receives the whole list of candidates, while the counts below bound how many are wanted.
  aw->possibleAWPickups = bottles;
  aw->awMachines = machines;
  // Tuned values are floats and the cast drops the fraction, so 2.9 becomes 2.
  aw->minAWCount = int(Tuned(ctx.map, "aw", "minAWCount", float(aw->minAWCount)));
  aw->maxAWCount = int(Tuned(ctx.map, "aw", "maxAWCount", float(aw->maxAWCount)));

  std::vector<GameObject*> batteries;
  i = 0;
  for (const LevelEntity* e : ctx.map.Of("battery")) {
    GameObject* go = Usable("Battery_" + std::to_string(i), "Battery", e->position,
                            float((i * 71) % 360), {0, 0.06f, 0}, {0.14f, 0.14f, 0.12f});
    // Kept apart from the call above, which reads i in two arguments: their evaluation order is
    // unspecified, so an increment inside would make the angle unreliable.
    ++i;
    Draw(Child(go, "Model"), mdl.battery, mdl.pickupMat);
    batteries.push_back(go);
  }
  GameObject* bsObj = GameObject::Create("BatterySpawner");
  auto* bs = bsObj->AddComponent<BatterySpawner>();
  bs->possibleBatteryPickups = batteries;
  bs->minBatteryCount =
      int(Tuned(ctx.map, "battery", "minBatteryCount", float(bs->minBatteryCount)));
  bs->maxBatteryCount =
      int(Tuned(ctx.map, "battery", "maxBatteryCount", float(bs->maxBatteryCount)));
}

}  // namespace ns::content
