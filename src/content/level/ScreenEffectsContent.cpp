#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "content/gen/EffectsTextures.h"
#include "content/gen/LevelContentPrep.h"
#include "content/gen/ProceduralMeshes.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelContext.h"
#include "content/ui/TapeOverlay.h"
#include "content/ui/Widgets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Render.h"
#include "game/effects/AWVignette.h"
#include "game/effects/BillboardCntrl.h"
#include "game/effects/DustFXCntrl.h"
#include "game/effects/EasyModeMarker.h"
#include "game/effects/FullscreenDistortionEffect.h"
#include "game/effects/GlitchTextEffect.h"
#include "game/effects/NoSignalPanel.h"
#include "game/effects/OutlineManager.h"
#include "game/effects/SinMovement.h"
#include "game/effects/StaticBatcherRuntime.h"
#include "game/effects/VHSOverlay.h"
#include "game/frontend/MaterialTranslator.h"
#include "game/frontend/TextTranslator.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/platform/HalvornSDK.h"
#include "game/player/PlayerCntrl.h"

namespace ns::content {
namespace {

// Canvas orders around the level's interface (0) and its screen fade (100).
constexpr int kVignetteOrder = -5;   // under the interface: it tints the picture, not the HUD
constexpr int kTapeOrder = 50;       // the recording marks stay while the interface is hidden
constexpr int kNoSignalOrder = 110;  // the teleport's blackout is the fade at full black

// Snow on a dead channel: the panel's picture changes every few hundredths of a second.
class SnowFlicker : public Component {
 public:
  Image* img = nullptr;
  std::vector<TexturePtr> frames;
  float frameTime = 0.04f;
  void Update() override {
    if (!img || frames.empty()) return;
    const int i = int(Time::unscaledTime / frameTime) % int(frames.size());
    img->sprite = frames[size_t(i)];
  }
};

struct NoteText {
  std::vector<std::string> en, ru;
};
const NoteText kNotes[] = {
    {{"IT HEARS", "THE LEVERS"}, {"ОНО СЛЫШИТ", "РЫЧАГИ"}},
    {{"DON'T LET IT", "SEE YOU", "HIDE"}, {"НЕ ДАЙ ЕМУ", "УВИДЕТЬ,", "КАК ТЫ", "ПРЯЧЕШЬСЯ"}},
    {{"NO WAY BACK.", "ONLY", "FORWARD"}, {"НАЗАД", "ПУТИ НЕТ.", "ТОЛЬКО", "ВПЕРЕД"}},
    {{"WHO TURNED", "THE LIGHTS", "OFF?"}, {"КТО", "ВЫКЛЮЧИЛ", "СВЕТ?"}},
};
constexpr int kNoteCount = int(sizeof(kNotes) / sizeof(kNotes[0]));

// Painted once per run, like the level's own assets.
struct EffectsAssets {
  TexturePtr vignette, arrow;
  std::vector<TexturePtr> snow;
  MaterialPtr dust, leverMark, exitMark, distortion;
  MeshPtr markQuad, noteQuad;
  std::vector<TexturePtr> noteEn, noteRu;
  std::vector<MaterialPtr> notes;

  static const EffectsAssets& Get() {
    static const EffectsAssets a = [] {
      EffectsAssets e;
      e.vignette = EffectsTextures::Vignette(64);
      e.arrow = EffectsTextures::MarkArrow(64);
      for (uint32_t s = 0; s < 4; ++s) e.snow.push_back(EffectsTextures::Snow(320, 180, 101 + s));
      // Lit by the lamps: motes show in their light and fade into the dark between them.
      e.dust = std::make_shared<Material>();
      e.dust->name = "DustMote";
      e.dust->shader = "Standard";
      e.dust->transparent = true;
      e.dust->color = Color(1, 0.95f, 0.82f, 0.7f);
      auto mark = [&](const char* name, Color c) {
        auto m = std::make_shared<Material>();
        m->name = name;
        m->shader = "Unlit";
        m->transparent = true;
        m->mainTexture = e.arrow;
        m->color = c;
        return m;
      };
      e.leverMark = mark("LeverGuideMark", Color(1, 0.22f, 0.15f, 0.95f));
      e.exitMark = mark("ExitGuideMark", Color(0.35f, 1, 0.45f, 0.95f));
      e.distortion = std::make_shared<Material>();
      e.distortion->name = "FullscreenDistortion";
      e.distortion->shader = "Distortion";
      // Faces +Z, the axis a billboard turns to the camera.
      e.markQuad =
          MeshBuilder("GuideMark").Quad({0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0.6f, 0.6f}).Finish();
      e.noteQuad =
          MeshBuilder("Note").Quad({0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0.3f, 0.3f}).Finish();
      for (int i = 0; i < kNoteCount; ++i) {
        e.noteEn.push_back(EffectsTextures::Note(kNotes[i].en, 300 + uint32_t(i)));
        e.noteRu.push_back(EffectsTextures::Note(kNotes[i].ru, 300 + uint32_t(i)));
        auto m = std::make_shared<Material>();
        m->name = "WallNote_" + std::to_string(i);
        e.notes.push_back(m);
      }
      return e;
    }();
    return a;
  }
};

// The exit door's sign in both languages. The door's material belongs to the level's assets
// and is shared; its own picture is the English one, taken before any language swap.
struct ExitDoorTextures {
  TexturePtr en, ru;
};
ExitDoorTextures ExitDoorFor(const MaterialPtr& mat) {
  static std::map<const Material*, ExitDoorTextures> cache;
  auto it = cache.find(mat.get());
  if (it == cache.end()) {
    ExitDoorTextures t;
    t.en = mat->mainTexture;
    if (t.en) t.ru = EffectsTextures::RelabelExitDoor(*t.en, "ВЫХОД");
    it = cache.emplace(mat.get(), t).first;
  }
  return it->second;
}

void Translate(GameObject* host, const MaterialPtr& mat, const TexturePtr& ru,
               const TexturePtr& en) {
  if (!mat || !ru || !en) return;
  auto* t = host->AddComponent<MaterialTranslator>();
  t->mat = mat;
  t->rusTex = ru;
  t->engTex = en;
  // Right already without the platform facade (a level run on its own); the facade applies the
  // language again when it registers the swapper.
  t->UpdateMaterial();
  // The picture in the other language puts its pixels away if it can paint them again: only a
  // switch of language in mid-run brings it back.
  const TexturePtr& unseen = mat->mainTexture == ru ? en : ru;
  if (unseen->paint) std::vector<uint8_t>().swap(unseen->rgba);
}

void BuildVignette() {
  GameObject* canvas = ui::MakeCanvas("AWVignetteCanvas", kVignetteOrder);
  Image* img = ui::MakeFullPanel(canvas, "AWVignette", Color(0.45f, 0.85f, 1, 0));
  img->sprite = EffectsAssets::Get().vignette;
  img->raycastTarget = false;
  img->underInterface = true;
  img->gameObject()->AddComponent<AWVignette>();
}

void BuildNoSignal(GameObject* uiRoot) {
  const EffectsAssets& fx = EffectsAssets::Get();
  GameObject* canvas = ui::MakeCanvas("NoSignalCanvas", kNoSignalOrder);
  Image* snow = ui::MakeFullPanel(canvas, "Snow", Color(0.75f, 0.78f, 0.85f, 1));
  snow->raycastTarget = false;
  snow->sprite = fx.snow[0];
  auto* flicker = snow->gameObject()->AddComponent<SnowFlicker>();
  flicker->img = snow;
  flicker->frames = fx.snow;
  Image* band =
      ui::MakeImage(canvas, "Band", {{0, 0}, {1920, 170}}, Color(0.02f, 0.03f, 0.08f, 0.85f));
  band->raycastTarget = false;
  Text* label = ui::MakeLabel(canvas, "NoSignalLabel", "NO SIGNAL", {{0, 0}, {1400, 150}}, 110,
                              TextAnchor::MiddleCenter, Color(0.92f, 0.94f, 1, 1));
  auto* tr = label->gameObject()->AddComponent<TextTranslator>();
  tr->txt = label;
  tr->engStr = "NO SIGNAL";
  tr->rusStr = "НЕТ СИГНАЛА";
  tr->UpdateText();
  label->gameObject()->AddComponent<GlitchTextEffect>();
  canvas->SetActive(false);

  RectTransform* holder =
      ui::AddStretchRect(GameObject::Create("NoSignalPanel", &uiRoot->transform()));
  holder->gameObject()->AddComponent<NoSignalPanel>()->obj = canvas;
}

// Guide marks float above what they point at, turned to the viewer and bobbing in step.
void GuideMark(GameObject* mark, const MaterialPtr& mat, float bob) {
  if (!mark) return;
  const EffectsAssets& fx = EffectsAssets::Get();
  if (auto* r = mark->GetComponent<MeshRenderer>()) {
    r->mesh = fx.markQuad;
    r->material = mat;
  }
  auto* s = mark->AddComponent<SinMovement>();
  s->amplitude = bob;
  s->frequency = 2.5f;
  mark->AddComponent<BillboardCntrl>();
}

void BuildMarks(LevelContext& ctx) {
  const EffectsAssets& fx = EffectsAssets::Get();
  for (GameObject* lever : ctx.out.levers) {
    Transform* t = lever->transform().Find("Mark");
    if (!t) continue;
    GameObject* mark = t->gameObject();
    mark->transform().SetLocalPosition({0, 0.6f, 0.12f});
    GuideMark(mark, fx.leverMark, 0.05f);
    mark->AddComponent<EasyModeMarker>();
  }
  if (ctx.out.exit)
    if (Transform* t = ctx.out.exit->transform().Find("ExitMark")) {
      t->SetLocalScale({0.6f, 0.6f, 0.6f});
      GuideMark(t->gameObject(), fx.exitMark, 0.08f);
    }
}

void BuildOutlines(LevelContext& ctx) {
  std::vector<GameObject*> usable = ctx.out.levers;
  usable.insert(usable.end(), ctx.out.cabinets.begin(), ctx.out.cabinets.end());
  if (ctx.out.exit) usable.push_back(ctx.out.exit);
  for (GameObject* go : usable)
    if (auto* o = go->GetComponent<Outline>()) go->AddComponent<OutlineManager>()->outlines = {o};
}

ParticleSystem* Dust(GameObject* go, float radius, float rate, float life) {
  // The emitter's +Z points up: motes start on a flat disc and drift every way.
  go->transform().SetRotation(Quat::Euler(-90, 0, 0));
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->material = EffectsAssets::Get().dust;
  ps->coneRadius = radius;
  ps->coneAngle = 180;
  ps->startSpeed = 0.06f;
  ps->startLifetime = life;
  ps->rateOverTime = rate;
  ps->maxParticles = int(rate * life * 1.5f) + 4;
  ps->startSize = 0.028f;
  ps->startColor = Color(1, 1, 1, 1);
  ps->fadeIn = 0.2f;
  ps->endAlpha = 0;
  ps->drag = 0.1f;
  return ps;
}

void BuildDust(LevelContext& ctx) {
  // Ahead of the player, wherever they go.
  if (PlayerCntrl* pc = ctx.out.player) {
    Vector3 p = pc->transform()->position();
    GameObject* go = GameObject::Create("DustFX");
    go->transform().SetPosition({p.x, 1.25f, p.z});
    Dust(go, 1.6f, 10, 6);
    go->AddComponent<DustFXCntrl>();
  }
  // And hanging under the flickering lamps, already there when the level begins.
  const LevelMap& m = ctx.map;
  GameObject* root = GameObject::Create("LampDust");
  int n = 0;
  for (int r = 0; r < m.depth; ++r)
    for (int c = 0; c < m.width; ++c) {
      if (m.At(c, r) != '~') continue;
      Vector3 p = m.CellCenter(c, r);
      p.y = 1.7f;
      GameObject* go = Child(root, "LampDust_" + std::to_string(n++), p);
      ParticleSystem* ps = Dust(go, 0.8f, 5, 7);
      ps->Simulate(7);
      ps->Play();
    }
}

void BuildNotes(LevelContext& ctx) {
  const EffectsAssets& fx = EffectsAssets::Get();
  GameObject* root = GameObject::Create("WallNotes");
  std::vector<GameObject*> placed;
  int n = 0;
  for (const LevelEntity* e : ctx.map.Of("note")) {
    const int id = std::atoi(e->Text("id").c_str());
    if (id < 0 || id >= kNoteCount) {
      Log::Warning("Level \"" + ctx.map.name + "\": note " + e->Text("id") + " has no text");
      continue;
    }
    // A note is pinned a little crooked.
    const float roll = float((id * 7 + n * 3) % 9) - 4.f;
    GameObject* go = Child(root, "Note_" + std::to_string(n++),
                           OnWall(*e, 0.012f) + Vector3(0, 1.45f, 0), Quat::Euler(0, e->yaw, roll));
    Draw(go, fx.noteQuad, fx.notes[size_t(id)]);
    placed.push_back(go);
    Translate(go, fx.notes[size_t(id)], fx.noteRu[size_t(id)], fx.noteEn[size_t(id)]);
  }
  ctx.Claim("note");
  if (placed.size() > 1) root->AddComponent<StaticBatcherRuntime>()->objects = placed;
}

}  // namespace

void PrepareEffectsAssets() { EffectsAssets::Get(); }

void BuildScreenEffects(LevelContext& ctx) {
  GameObject* root = ctx.ui.root;
  BuildVignette();
  if (root) BuildNoSignal(root);
  BuildTapeOverlay(kTapeOrder);
  // The Smiler's chase start glitches the picture of whatever overlay the scene has.
  SmilerCntrl::glitchLink = [](float duration, float shakeDelay, float shakeAmplitude) {
    if (VHSOverlay::Instance) VHSOverlay::Instance->Glitch(duration, shakeDelay, shakeAmplitude);
  };
  if (ctx.out.player && ctx.out.player->camT) {
    auto* wave = ctx.out.player->camT->gameObject()->AddComponent<FullscreenDistortionEffect>();
    wave->distortionMaterial = EffectsAssets::Get().distortion;
    // The level is calm until a distortion zone asks for more.
    wave->amplitude = 0;
  }
  BuildOutlines(ctx);
  BuildMarks(ctx);
  BuildDust(ctx);
  BuildNotes(ctx);
  if (ctx.out.exit) {
    const ExitDoorTextures door = ExitDoorFor(ctx.assets.exitDoor);
    Translate(ctx.out.exit, ctx.assets.exitDoor, door.ru, door.en);
  }
}

}  // namespace ns::content
