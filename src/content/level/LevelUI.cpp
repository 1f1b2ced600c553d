/*
 * Builds the level's interface in code and returns a LevelUI whose pointers let other components
 * reach the parts they drive. The ui helpers stack on one another: Rect creates a node, Panel and
 * Label add a picture or text to it, and TextButton adds a press handler. LevelUI::Build makes
 * three root canvases with sorting orders 0, 50 and 100, for play, for pausing and loading, and
 * for the black fade, and calls BuildTouchControls for the touch part. Handlers look up the
 * manager or player at press time, so neither has to exist while the tree is built.
 */
#include "content/level/LevelUI.h"

#include <cmath>

#include "content/level/SubtitleBacking.h"
#include "content/menu/MenuSceneParts.h"
#include "content/ui/SettingsContent.h"
#include "content/ui/Widgets.h"
#include "engine/ui/UINavigation.h"
#include "game/core/BlackPanel.h"
#include "game/core/FPSCounter.h"
#include "game/core/GameManager.h"
#include "game/core/SubtitleCntrl.h"
#include "game/core/SubtitleStyle.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/TextTranslator.h"
#include "game/player/BoundKeyTips.h"
#include "game/player/ControlsTips.h"
#include "game/player/JoystickLeft.h"
#include "game/player/JoystickRight.h"
#include "game/player/JoystickStickyArea.h"
#include "game/player/PlayerCntrl.h"
#include "game/player/RunBtnCntrl.h"

namespace ns::content {
namespace ui {

// Both anchors share one point, so sizeDelta is the plain size and pos is the pivot's offset from
// that point. A null parent makes a root object.
RectTransform* Rect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                    Vector2 size, Vector2 pivot) {
  GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// Starts as a zero-sized rect on the lower-left corner, then moves the far anchor to the opposite
// corner. With sizeDelta left at zero, the size is exactly the parent's.
RectTransform* Stretch(GameObject* parent, const std::string& name) {
  RectTransform* rt = Rect(parent, name, {0, 0}, {0, 0}, {0, 0});
  rt->anchorMax = {1, 1};
  return rt;
}

Image* Panel(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
             Color color) {
  RectTransform* rt = Rect(parent, name, anchor, pos, size);
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->color = color;
  // Panels are decoration and must not take presses from what lies under them; parts that should
  // be pressed add their Image themselves.
  img->raycastTarget = false;
  return img;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& en,
            const std::string& ru, Vector2 anchor, Vector2 pos, Vector2 size, float fontSize,
            TextAnchor align) {
  RectTransform* rt = Rect(parent, name, anchor, pos, size);
  auto* txt = rt->gameObject()->AddComponent<Text>();
  txt->fontSize = fontSize;
  txt->alignment = align;
  txt->raycastTarget = false;
  txt->SetText(en);
  // An empty ru means no translator, so counters and symbols that read the same in both languages
  // keep whatever text code gives them.
  if (!ru.empty()) {
    auto* tr = rt->gameObject()->AddComponent<TextTranslator>();
    tr->txt = txt;
    tr->engStr = en;
    tr->rusStr = ru;
  }
  return txt;
}

Button* TextButton(GameObject* parent, const std::string& name, const std::string& en,
                   const std::string& ru, Vector2 pos, Vector2 size,
                   std::function<void()> onClick) {
  RectTransform* rt = Rect(parent, name, {0.5f, 0.5f}, pos, size);
  auto* btn = rt->gameObject()->AddComponent<Button>();
  btn->color = Color(0.32f, 0.29f, 0.2f, 0.95f);
  // The handler is appended to a list, so further handlers can be added to the same button later.
  btn->onClick.push_back(std::move(onClick));
  Text* t = Label(rt->gameObject(), "Text", en, ru, {0.5f, 0.5f}, {0, 0}, size, 36);
  t->color = Color(0.95f, 0.92f, 0.8f);
  return btn;
}

}  // namespace ui

namespace {

// However the pause panel closes (Resume, Tab, Escape, the way to the menu), changed settings
// are kept.
class ApplySettingsOnClose : public Component {
 public:
  SettingsPanel* settings = nullptr;
  // Hangs on deactivation rather than on a button, so a new way of closing the panel needs no
  // saving code of its own.
  void OnDisable() override {
    if (settings) settings->ApplySettings();
  }
};

}  // namespace

namespace {

TexturePtr Disc(int size, float inner) {
  // A soft round spot (inner = 0) or ring; white, shaped by alpha.
  auto t = std::make_shared<Texture>();
  t->name = inner > 0 ? "Ring" : "Disc";
  t->width = t->height = size;
  // Colour stays white throughout and only alpha is rewritten below, so each Image can tint the
  // same texture with its own colour.
  t->rgba.assign(size_t(size * size * 4), 255);
  t->repeat = false;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at texel centres, mapped to -1..1: with size 64, x = 0 gives about -0.984 and x =
      // 63 gives 0.984, so the shape is symmetric.
      const float dx = (float(x) + 0.5f) / float(size) * 2 - 1,
                  dy = (float(y) + 0.5f) / float(size) * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      // The rim fades over two texels at any size. With size 64 the factor is 16, so alpha is full
      // once 1 - r reaches 0.0625, which is 2 of the 32 texels of radius. Corners have r above 1
      // and clamp to zero.
      float a = Mathf::Clamp01((1.f - r) * float(size) * 0.25f);
      // The same ramp cuts the hole: for size 128 and inner 0.86, alpha is zero up to r = 0.86 and
      // full from about 0.891 until the outer fade begins near 0.969.
      if (inner > 0) a *= Mathf::Clamp01((r - inner) * float(size) * 0.25f);
      t->rgba[size_t((y * size + x) * 4 + 3)] = uint8_t(a * 255.f);
    }
  return t;
}

const Color kInk(0.95f, 0.92f, 0.8f, 1);

// Can return null, so each handler tests the result before using it.
GameManager* Manager() { return GameManager::Instance; }

void BuildTouchControls(LevelUI& ui, GameObject* root, const TexturePtr& disc,
                        const TexturePtr& ring) {
  RectTransform* mobile = ui::Stretch(root, "MobileControls");
  ui.mobileControls = mobile->gameObject();

  // Look area: the right half of the screen drags the view.
  RectTransform* lookArea =
      ui::Rect(mobile->gameObject(), "LookArea", {0.75f, 0.5f}, {0, 0}, {960, 1080});
  // Spreads the rect over the right half. The size given to Rect has to be zeroed afterwards,
  // because with split anchors it is added to the stretched size: on a 1920-wide parent the area
  // would be 960 + 960 wide.
  lookArea->anchorMin = {0.5f, 0};
  lookArea->anchorMax = {1, 1};
  lookArea->sizeDelta = {0, 0};
  // Invisible, but unlike a Panel it is not taken out of raycasts, so it can receive the drag.
  lookArea->gameObject()->AddComponent<Image>()->color = Color::Clear();
  auto* look = lookArea->gameObject()->AddComponent<JoystickRight>();
  // The joystick is given a background and a stick object, yet looking shows no stick, so both are
  // fully transparent.
  Image* lookBg = ui::Panel(lookArea->gameObject(), "Background", {0.5f, 0.5f}, {0, 0}, {10, 10},
                            Color::Clear());
  Image* lookStick =
      ui::Panel(lookBg->gameObject(), "Stick", {0.5f, 0.5f}, {0, 0}, {10, 10}, Color::Clear());
  look->backgroundImage = lookBg->gameObject();
  look->stick = lookStick->gameObject();
  ui.lookJoystick = look;

  // Movement stick: appears where the left thumb lands.
  RectTransform* leftArea =
      ui::Rect(mobile->gameObject(), "MoveArea", {0.25f, 0.5f}, {0, 0}, {0, 0});
  // Covers the left half; the size passed to Rect is already zero, so nothing needs resetting.
  leftArea->anchorMin = {0, 0};
  leftArea->anchorMax = {0.5f, 1};
  leftArea->gameObject()->AddComponent<Image>()->color = Color::Clear();
  // A sibling of MoveArea, not its parent, so hiding the stick leaves the area active to catch the
  // next thumb.
  Image* base = ui::Panel(mobile->gameObject(), "MoveJoystick", {0, 0}, {260, 260}, {300, 300},
                          Color(1, 1, 1, 0.18f));
  base->sprite = ring;
  Image* knob = ui::Panel(base->gameObject(), "Stick", {0.5f, 0.5f}, {0, 0}, {130, 130},
                          Color(1, 1, 1, 0.35f));
  knob->sprite = disc;
  auto* move = base->gameObject()->AddComponent<JoystickLeft>();
  move->stick = knob->gameObject();
  move->backgroundImage = base->gameObject();
  move->leftAreaForStickyJoystick = leftArea->gameObject();
  move->sticky = true;
  // The stick is hidden until a thumb lands, so the area takes the presses for it.
  leftArea->gameObject()->AddComponent<JoystickStickyArea>()->joystick = move;

  // Adds no press component; the caller picks one, since the run button uses RunBtnCntrl where the
  // others use Button. Label text scales with the disc, for example 190 * 0.32 = 60.8.
  auto roundButton = [&](const std::string& name, const std::string& label, Vector2 anchor,
                         Vector2 pos, float size) {
    RectTransform* rt = ui::Rect(mobile->gameObject(), name, anchor, pos, {size, size});
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = disc;
    img->color = Color(1, 1, 1, 0.22f);
    Text* t = ui::Label(rt->gameObject(), "Text", label, "", {0.5f, 0.5f}, {0, 0}, {size, size},
                        size * 0.32f);
    t->color = Color(1, 1, 1, 0.8f);
    return rt->gameObject();
  };
  // The right-hand buttons stand above the subtitle line so a line never hides under a thumb.
  GameObject* interact = roundButton("InteractButton", "E", {1, 0}, {-220, 440}, 190);
  interact->AddComponent<Button>()->onClick.push_back([] {
    if (PlayerCntrl::Instance) PlayerCntrl::Instance->Interact();
  });
  interact->SetActive(false);  // shown while something usable is under the crosshair
  ui.interactBtn = interact;

  // Its lower edge is at 330 - 65 = 265, just above the subtitle text box, which reaches 190 + 70
  // = 260. Moving either one needs this sum redone.
  GameObject* aw = roundButton("AWButton", "AW", {1, 0}, {-420, 330}, 130);
  aw->AddComponent<Button>()->onClick.push_back([] {
    if (PlayerCntrl::Instance) PlayerCntrl::Instance->UseAW();
  });

  GameObject* run = roundButton("RunButton", ">>", {1, 0}, {-420, 510}, 130);
  auto* runBtn = run->AddComponent<RunBtnCntrl>();
  runBtn->imgs.push_back(run->GetComponent<Image>());
  // The first colour repeats the tint roundButton gave the disc, so change the two together.
  runBtn->colors = {Color(1, 1, 1, 0.22f), Color(1, 0.9f, 0.5f, 0.5f)};

  // Below the completion timer, which shares the top-right corner.
  GameObject* pause = roundButton("PauseButton", "II", {1, 1}, {-90, -175}, 110);
  pause->AddComponent<Button>()->onClick.push_back([] {
    if (GameManager* m = Manager()) m->PauseState(!m->IsPaused());
  });
}

}  // namespace

// The result holds plain pointers and colours, so copying it does not duplicate the interface.
LevelUI LevelUI::Build() {
  LevelUI ui;
  GameObject* root = GameObject::Create("GAME_UI");
  root->AddComponent<Canvas>()->sortingOrder = 0;
  root->AddComponent<RectTransform>();
  ui.root = root;
  // Both textures are shared by the crosshairs and the touch controls, so editing their pixels
  // later would change all of those at once.
  const TexturePtr disc = Disc(64, 0), ring = Disc(128, 0.86f);

  // Crosshairs: a dot, and a ring while something usable is under it.
  Image* dot = ui::Panel(root, "Crosshair", {0.5f, 0.5f}, {0, 0}, {10, 10}, Color(1, 1, 1, 0.75f));
  dot->sprite = disc;
  Image* ringImg = ui::Panel(root, "CrosshairInteract", {0.5f, 0.5f}, {0, 0}, {34, 34},
                             Color(1, 0.95f, 0.75f, 0.95f));
  ringImg->sprite = ring;
  ringImg->gameObject()->SetActive(false);
  // The order matters to whoever indexes the array: 0 is the plain dot, 1 the ring for usable
  // things.
  ui.crosshairs = {dot->gameObject(), ringImg->gameObject()};

  // Stamina meter.
  Image* meter =
      ui::Panel(root, "StaminaMeter", {0.5f, 0}, {0, 56}, {380, 12}, Color(0, 0, 0, 0.45f));
  ui.staminaColors = {Color(0.92f, 0.9f, 0.82f, 0.85f), Color(0.55f, 0.85f, 1, 0.95f)};
  // The bar keeps the full width of the meter; the horizontal fill cuts it, so fillAmount is what
  // changes with stamina, not the rect.
  RectTransform* fillRt = ui::Stretch(meter->gameObject(), "Fill");
  ui.staminaFill = fillRt->gameObject()->AddComponent<Image>();
  ui.staminaFill->fillMethod = Image::FillMethod::Horizontal;
  ui.staminaFill->color = ui.staminaColors[0];
  ui.staminaFill->raycastTarget = false;
  ui.staminaMeterObj = meter->gameObject();

  // Almond water counter: a little bottle and the count.
  Image* bottle =
      ui::Panel(root, "AWIcon", {1, 0}, {-70, 70}, {26, 52}, Color(0.75f, 0.9f, 1, 0.8f));
  // Anchored to the bottle's top edge with a 6 unit offset and a height of 12, so its underside
  // rests exactly on the bottle.
  ui::Panel(bottle->gameObject(), "Cap", {0.5f, 1}, {0, 6}, {14, 12},
            Color(0.9f, 0.9f, 0.9f, 0.9f));
  // The box ends 90 units from the right edge and the bottle starts at 83. Right alignment makes
  // longer numbers grow away from the bottle.
  ui.awCounter = ui::Label(root, "AWCounter", "0", "", {1, 0}, {-130, 70}, {80, 60}, 44,
                           TextAnchor::MiddleRight);
  ui.awCounter->color = kInk;

  ui.timer = ui::Label(root, "Timer", "00:00:00", "", {1, 1}, {-190, -50}, {320, 56}, 38,
                       TextAnchor::MiddleRight);
  ui.timer->color = Color(0.95f, 0.92f, 0.8f, 0.85f);

  ui.fps = ui::Label(root, "FPS", "", "", {0, 1}, {70, -30}, {120, 36}, 24, TextAnchor::MiddleLeft);
  ui.fps->color = Color(0.8f, 0.8f, 0.7f, 0.45f);
  ui.fps->gameObject()->AddComponent<FPSCounter>()->txt = ui.fps;

  // Subtitle line over a dark band.
  Image* band =
      ui::Panel(root, "SubtitleBacking", {0.5f, 0}, {0, 190}, {1500, 70}, Color(0, 0, 0, 0.6f));
  Text* sub = ui::Label(root, "Subtitle", "", "", {0.5f, 0}, {0, 190}, {1440, 140}, 40);
  sub->color = Color(1, 0.97f, 0.88f);
  sub->gameObject()->AddComponent<SubtitleCntrl>()->txt = sub;
  auto* style = sub->gameObject()->AddComponent<SubtitleStyle>();
  style->txt = sub;
  style->backing = band;
  auto* backing = sub->gameObject()->AddComponent<SubtitleBacking>();
  backing->txt = sub;
  backing->backing = band;
  // The subtitle starts empty, so its band starts switched off.
  band->SetEnabled(false);
  ui.subtitle = sub;

  // Keyboard tips, written from the bindings (a pad's buttons while a pad is in use), hidden
  // after a while by their component.
  const int tipCount = 7;
  // Height follows the line count: 7 lines give 60 * 7 + 30 = 450.
  Image* tips = ui::Panel(root, "KeyTips", {0, 0.5f}, {290, 0}, {520, 60 * float(tipCount) + 30},
                          Color(0, 0, 0, 0.4f));
  auto* bound = tips->gameObject()->AddComponent<BoundKeyTips>();
  for (int i = 0; i < tipCount; ++i) {
    Text* t = ui::Label(tips->gameObject(), "Tip" + std::to_string(i), "", "", {0.5f, 0.5f},
                        {0, 30 * float(tipCount - 1) - 60 * float(i)}, {480, 56}, 30,
                        TextAnchor::MiddleLeft);
    t->color = kInk;
    // Lines are pushed top to bottom, so an index in this list is also the row on screen.
    bound->lines.push_back(t);
  }
  tips->gameObject()->AddComponent<ControlsTips>();
  ui.keyTips.push_back(tips->gameObject());

  BuildTouchControls(ui, root, disc, ring);

  // The pause screen and the loading panel sit on their own canvas, over everything the level
  // puts on GAME_UI, so their dimming covers all of it.
  GameObject* pauseRoot = GameObject::Create("PAUSE_UI");
  pauseRoot->AddComponent<Canvas>()->sortingOrder = 50;
  pauseRoot->AddComponent<RectTransform>();
  RectTransform* pause = ui::Stretch(pauseRoot, "PausePanel");
  pause->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 0.72f);
  GameObject* pausePanel = pause->gameObject();
  pausePanel->AddComponent<NavigationScope>();
  GameObject* b =
      ui::MakeImage(pausePanel, "Box", {{0, 0}, {1200, 1040}}, ui::Theme::panel)->gameObject();
  ui::MakeImage(b, "Rule", {{0, -2}, {1200, 4}, {0.5f, 1}, {0.5f, 1}}, ui::Theme::accent)
      ->raycastTarget = false;
  menu::Bilingual(b, "Title", "ПАУЗА", "PAUSE", {{0, -66}, {900, 80}, {0.5f, 1}}, 56,
                  TextAnchor::MiddleCenter, ui::Theme::accent);
  ui::SettingsLayout layout;
  layout.top = -150;
  // The confirmation is parented to the full-screen panel rather than to the box.
  layout.confirmParent = pausePanel;
  // Has to be built before the buttons and the final box height, since both are measured from
  // parts.bottom.
  const ui::SettingsParts parts = ui::BuildSettingsPanel(b, layout);
  ui.settings = parts.panel;
  menu::BilingualButton(
      b, "Resume", "Продолжить", "Resume", {{-260, parts.bottom - 70}, {460, 76}, {0.5f, 1}},
      [] {
        // Goes through the manager instead of hiding the panel directly, so the pause state and
        // the panel do not drift apart.
        if (GameManager* m = Manager()) m->PauseState(false);
      },
      36, ui::Theme::buttonAccent);
  // The way out closes the pause first: it waits on game time.
  menu::BilingualButton(b, "ToMenu", "Главное меню", "Main menu",
                        {{260, parts.bottom - 70}, {460, 76}, {0.5f, 1}}, [] {
                          if (GameManager* m = Manager()) m->ToMainMenuRequest();
                        });
  // The box ends a margin below its buttons.
  b->GetComponent<RectTransform>()->sizeDelta.y = -(parts.bottom - 70 - 38) + 40;
  pausePanel->AddComponent<ApplySettingsOnClose>()->settings = parts.panel;
  pausePanel->SetActive(false);
  ui.pausePanel = pausePanel;

  // Comes after the pause panel on the same canvas, and is opaque where that one only dims.
  RectTransform* loading = ui::Stretch(pauseRoot, "LoadingPanel");
  loading->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 1);
  ui::Label(loading->gameObject(), "Text", "Loading...", "Загрузка...", {1, 0}, {-220, 70},
            {400, 60}, 40)
      ->color = kInk;
  loading->gameObject()->SetActive(false);
  ui.loadingPanel = loading->gameObject();

  // The fade sits on its own canvas so it covers the interface too.
  GameObject* fadeRoot = GameObject::Create("BlackPanelCanvas");
  fadeRoot->AddComponent<Canvas>()->sortingOrder = 100;
  fadeRoot->AddComponent<RectTransform>();
  RectTransform* black = ui::Stretch(fadeRoot, "BlackPanel");
  auto* blackImg = black->gameObject()->AddComponent<Image>();
  blackImg->color = Color(0, 0, 0, 1);
  // The fade covers the whole screen even when transparent, so it must let presses through to the
  // canvases below.
  blackImg->raycastTarget = false;
  auto* bp = black->gameObject()->AddComponent<BlackPanel>();
  bp->img = blackImg;
  // Matches the opaque image colour above, so the level starts out black.
  bp->startAlpha = 1;
  ui.blackPanel = black->gameObject();
  return ui;
}

}  // namespace ns::content
