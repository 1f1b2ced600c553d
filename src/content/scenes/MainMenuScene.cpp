/*
 * Assembles the main menu in code: a lit statue behind the interface, the mode buttons, the modal
 * panels, the side buttons and the loading and fade layers. BuildMainMenuScene creates the
 * canvases and the MainMenuManager first, then stores each widget the manager drives in its
 * fields, while button callbacks call back into the manager. The panel helpers share a MenuBuild,
 * whose canvas, manager and click sound must be set before they run. Panels are built hidden and
 * opened by SetActive, and the last object added prepares the level's content while the menu is
 * up.
 */
#include <algorithm>

#include "content/Scenes.h"
#include "content/gen/ProceduralMeshes.h"
#include "content/gen/ProceduralSounds.h"
#include "content/gen/StatueModel.h"
#include "content/menu/MenuLevelPrep.h"
#include "content/menu/MenuSceneParts.h"
#include "content/ui/SettingsContent.h"
#include "content/ui/TapeOverlay.h"
#include "content/ui/Widgets.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/effects/GlitchTextEffect.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/MenuPanel.h"
#include "game/frontend/MenuStatueCntrl.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/TextAsset.h"
#include "game/frontend/TipsText.h"
#include "game/platform/HalvornSDK.h"

namespace ns::content {

namespace {

using ui::Place;
using ui::Theme;

// Sets the number of mode buttons and of rows in the best times list. The same index, 0 to 4, goes
// to PlayGame and GetGameModeName, so it has to stay in step with what those accept.
constexpr int kModes = 5;

// The Statue itself stands in the menu's light and takes a new pose with each glitch.
GameObject* MakeStatue() {
  GameObject* statue = GameObject::Create("MenuStatue");
  statue->transform().SetPosition({1.1f, 0, 0});
  statue->transform().SetEulerAngles({0, 200, 0});
  const StatueModel::Figure fig = StatueModel::Get().Build(statue);
  auto* cntrl = fig.model->AddComponent<MenuStatueCntrl>();
  // The default list is dropped so that each pose of the model, 0 to kPoses - 1, appears exactly
  // once.
  cntrl->poseIds.clear();
  for (int i = 0; i < StatueModel::kPoses; ++i) cntrl->poseIds.push_back(i);

  GameObject* floor = GameObject::Create("Floor");
  auto* fr = floor->AddComponent<MeshRenderer>();
  // Centred at -0.05 and 0.1 thick, the slab has its top at y = 0, the height at which the statue
  // is placed.
  fr->mesh = MeshBuilder("MenuFloor").Box({0, -0.05f, 0}, {30, 0.1f, 30}, 0.5f).Finish();
  auto floorMat = std::make_shared<Material>();
  floorMat->color = {0.16f, 0.15f, 0.12f, 1};
  fr->material = floorMat;

  GameObject* lamp = GameObject::Create("StatueLight");
  // The lamp is about 3.5 m from the statue's base (offsets 0.9, 3.2 and 1.2), well within its
  // range of 6.
  lamp->transform().SetPosition({0.2f, 3.2f, -1.2f});
  auto* l = lamp->AddComponent<Light>();
  l->type = Light::Type::Point;
  l->color = {1, 0.9f, 0.7f, 1};
  l->intensity = 1.6f;
  l->range = 6;
  // The model is returned, not the root, because MenuStatueCntrl sits on the model and the caller
  // fetches it with GetComponent.
  return fig.model;
}

// What the panel helpers need from the scene being built. The canvas is the one for panels, drawn
// above the main menu, not the one that holds the mode buttons. The pointers are borrowed; the
// struct itself lasts only as long as the build function.
struct MenuBuild {
  GameObject* canvas = nullptr;
  MainMenuManager* menu = nullptr;
  AudioSource* click = nullptr;
};

// settingsPanel is an output: it is assigned from MakeModal before the close callback is created,
// so the callback's copy holds the real panel and not the caller's initial null.
void BuildSettingsPanel(MenuBuild& b, GameObject*& settingsPanel) {
  MainMenuManager* m = b.menu;
  GameObject* box = nullptr;
  settingsPanel = menu::MakeModal(b.canvas, "SettingsPanel", {1200, 1030}, &box);
  menu::Bilingual(box, "Title", "НАСТРОЙКИ", "SETTINGS", {{0, -62}, {900, 80}, {0.5f, 1}}, 56,
                  TextAnchor::MiddleCenter, Theme::accent);
  ui::SettingsLayout layout;
  layout.top = -150;
  layout.showTargets = true;
  // Confirmations are parented to the full-screen backdrop, not to the settings box.
  layout.confirmParent = settingsPanel;
  SettingsPanel* settings = ui::BuildSettingsPanel(box, layout).panel;
  settings->clickAudio = b.click;
  m->settings = settings;

  // The button, cancel and confirm all run this one function, so every way out wired here applies
  // the settings before hiding the panel.
  auto close = [settings, settingsPanel] {
    settings->ApplySettings();
    settingsPanel->SetActive(false);
  };
  menu::BilingualButton(box, "CloseButton", "Готово", "Done", {{0, 70}, {320, 80}, {0.5f, 0}},
                        close, 36, Theme::buttonAccent);
  auto* keys = settingsPanel->AddComponent<MenuPanel>();
  keys->onCancel = close;
  keys->onConfirm = close;
}

// Builds a reusable yes/no question. Cancel counts as No and confirm as Yes, and answer is told
// which one was chosen.
GameObject* ConfirmPanel(MenuBuild& b, const std::string& name, const std::string& rus,
                         const std::string& eng, std::function<void(bool)> answer) {
  GameObject* box = nullptr;
  GameObject* panel = menu::MakeModal(b.canvas, name, {900, 420}, &box);
  menu::Bilingual(box, "Question", rus, eng, {{0, 60}, {800, 200}}, 36);
  // The panel is hidden before answer runs, so an answer that opens this or another panel is not
  // undone afterwards. Panel and answer are captured by value because the callbacks outlive this
  // function.
  auto yes = [panel, answer] {
    panel->SetActive(false);
    answer(true);
  };
  auto no = [panel, answer] {
    panel->SetActive(false);
    answer(false);
  };
  menu::BilingualButton(box, "YesButton", "Да", "Yes", {{-170, 70}, {280, 80}, {0.5f, 0}}, yes, 36,
                        Theme::buttonAccent);
  menu::BilingualButton(box, "NoButton", "Нет", "No", {{170, 70}, {280, 80}, {0.5f, 0}}, no);
  auto* keys = panel->AddComponent<MenuPanel>();
  keys->onCancel = no;
  keys->onConfirm = yes;
  return panel;
}

// Builds a titled panel with a single Close action; cancel and confirm both close it, as there is
// nothing to choose. The caller adds its content to the box received through boxOut, which may be
// null.
GameObject* InfoPanel(MenuBuild& b, const std::string& name, const std::string& rus,
                      const std::string& eng, Vector2 size, GameObject** boxOut,
                      std::function<void()> onClose = {}) {
  GameObject* box = nullptr;
  GameObject* panel = menu::MakeModal(b.canvas, name, size, &box);
  menu::Bilingual(box, "Title", rus, eng, {{0, -70}, {size.x - 100, 80}, {0.5f, 1}}, 52,
                  TextAnchor::MiddleCenter, Theme::accent);
  auto close = [panel, onClose] {
    panel->SetActive(false);
    // onClose defaults to an empty function, and calling an empty std::function throws, hence the
    // test.
    if (onClose) onClose();
  };
  menu::BilingualButton(box, "CloseButton", "Закрыть", "Close", {{0, 60}, {320, 80}, {0.5f, 0}},
                        close);
  auto* keys = panel->AddComponent<MenuPanel>();
  keys->onCancel = close;
  keys->onConfirm = close;
  if (boxOut) *boxOut = box;
  return panel;
}

}  // namespace

void BuildMainMenuScene() {
  menu::MakeRunObjects();
  RenderSettings::ambientLight = {0.06f, 0.06f, 0.07f, 1};
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.01f, 0.01f, 0.012f, 1};
  RenderSettings::fogDensity = 0.08f;
  // The camera aims at x = 0.6 while the statue stands at x = 1.1, which keeps the figure off
  // centre.
  menu::MakeCamera({0, 1.5f, -4.2f}, {0.6f, 1.3f, 0});
  GameObject* statue = MakeStatue();

  MenuBuild b;
  GameObject* main = ui::MakeCanvas("GAME_UI");
  // Panels draw over the whole menu, the loading screen and the fade over everything.
  b.canvas = ui::MakeCanvas("MenuPanels", 10);
  GameObject* overlay = ui::MakeCanvas("MenuOverlay", 20);
  GameObject* managerGo = GameObject::Create("MainMenuManager");
  MainMenuManager* m = managerGo->AddComponent<MainMenuManager>();
  b.menu = m;
  m->menuStatue = statue->GetComponent<MenuStatueCntrl>();
  BuildTapeOverlay(15, {1, 1}, {-190, -120});
  m->updateNotesData = TextAsset::Load("texts/update_notes.txt");
  // The click source must exist before BuildSettingsPanel, which copies this pointer into the
  // settings panel.
  b.click = managerGo->AddComponent<AudioSource>();
  b.click->clip = ProceduralSounds::Click();

  // Title and the game modes, down the left side.
  ui::MakeLabel(main, "Title", "NO SIGNAL", {{120, -150}, {900, 140}, {0, 1}, {0, 0.5f}}, 110,
                TextAnchor::MiddleLeft, Theme::text)
      ->gameObject()
      ->AddComponent<GlitchTextEffect>();
  menu::Bilingual(main, "Subtitle", "Найди рычаги. Найди выход.",
                  "Find the levers. Find the way out.", {{126, -235}, {900, 50}, {0, 1}, {0, 0.5f}},
                  32, TextAnchor::MiddleLeft, Theme::textDim);
  for (int i = 0; i < kModes; ++i) {
    // Rows are 104 apart and 86 high, leaving gaps of 18: the first sits at -340 and the fifth at
    // -340 - 4 * 104 = -756.
    Place p{{120, -340 - float(i) * 104}, {560, 86}, {0, 1}, {0, 0.5f}};
    Text* caption = nullptr;
    // The index is captured by value; a reference to the loop variable would dangle by the time of
    // a click. The caption starts empty and gets its text from UpdateText below.
    Button* btn = ui::MakeButton(
        main, "Mode" + std::to_string(i), "", p, [m, i] { m->PlayGame(i); }, &caption, 40);
    caption->alignment = TextAnchor::MiddleLeft;
    auto* tr = caption->gameObject()->AddComponent<TextTranslator>();
    tr->txt = caption;
    tr->rusStr = GameManager::GetGameModeName(i, true);
    tr->engStr = GameManager::GetGameModeName(i, false);
    tr->UpdateText();
    GameObject* go = btn->gameObject();
    Image* lock = ui::MakeFullPanel(go, "Lock", Theme::lock);
    menu::Bilingual(lock->gameObject(), "LockCaption", "ЗАКРЫТО", "LOCKED",
                    {{-20, 0}, {240, 60}, {1, 0.5f}, {1, 0.5f}}, 28, TextAnchor::MiddleRight,
                    Theme::danger);
    // Lock panels and completion marks are appended once per mode, so entry i of either list
    // belongs to the button that starts mode i. Keep that order when adding or moving modes.
    m->modesLockPanels.push_back(lock->gameObject());
    Image* done = ui::MakeImage(go, "Completed", {{-20, 0}, {200, 44}, {1, 0.5f}, {1, 0.5f}},
                                Theme::buttonAccent);
    // The mark lies over the right end of the button and must let clicks through to it.
    done->raycastTarget = false;
    menu::Bilingual(done->gameObject(), "Caption", "ПРОЙДЕНО", "COMPLETED", {{0, 0}, {200, 44}}, 24,
                    TextAnchor::MiddleCenter, Theme::text);
    done->gameObject()->SetActive(false);
    m->modesCompleteIcons.push_back(done->gameObject());
  }

  // Panels (built before the side buttons that open them).
  GameObject* settingsPanel = nullptr;
  BuildSettingsPanel(b, settingsPanel);

  GameObject* statsBox = nullptr;
  // The box comes back through statsBox, so the labels below can be placed only after this call.
  GameObject* statsPanel =
      InfoPanel(b, "StatsPanel", "СТАТИСТИКА", "STATISTICS", {1500, 960}, &statsBox);
  m->statsTxt = ui::MakeLabel(statsBox, "StatsText", "", {{60, -140}, {760, 700}, {0, 1}, {0, 1}},
                              28, TextAnchor::UpperLeft);
  menu::Bilingual(statsBox, "BestTimesTitle", "Лучшее время", "Best times",
                  {{-60, -140}, {560, 50}, {1, 1}, {1, 1}}, 34, TextAnchor::UpperLeft,
                  Theme::accent);
  {
    // One label holds all the mode names, one per line. It shares its top offset and font size
    // with the times label below, so the rows line up as long as the times use the same order and
    // line breaks.
    std::string rus, eng;
    for (int i = 0; i < kModes; ++i) {
      rus += GameManager::GetGameModeName(i, true) + ":<br>";
      eng += GameManager::GetGameModeName(i, false) + ":<br>";
    }
    menu::Bilingual(statsBox, "BestTimesModes", rus, eng,
                    {{-340, -200}, {280, 300}, {1, 1}, {1, 1}}, 30, TextAnchor::UpperLeft,
                    Theme::textDim);
  }
  // Each column is 280 wide and measured from the right edge: names at -340 and times at -60,
  // exactly 280 apart, so they touch without overlapping.
  m->speedrunStatsTxt =
      ui::MakeLabel(statsBox, "BestTimesText", "", {{-60, -200}, {280, 300}, {1, 1}, {1, 1}}, 30,
                    TextAnchor::UpperLeft);

  GameObject* notesBox = nullptr;
  m->updateNotesPanel =
      InfoPanel(b, "UpdateNotesPanel", "ОБНОВЛЕНИЕ", "UPDATE NOTES", {1200, 800}, &notesBox);
  m->updateNotesTxt =
      ui::MakeLabel(notesBox, "UpdateNotesText", "", {{0, -150}, {1040, 440}, {0.5f, 1}, {0.5f, 1}},
                    30, TextAnchor::UpperLeft);
  // This label and the damaged-save label occupy the same spot in the notes box. Both start
  // hidden; showing them together would print one over the other.
  m->saveDataPortedLabel =
      menu::Bilingual(notesBox, "SaveDataPortedLabel", "Сохранение перенесено из прошлой версии",
                      "Saved data carried over from the previous version",
                      {{0, 170}, {1040, 44}, {0.5f, 0}}, 28, TextAnchor::MiddleCenter,
                      Theme::accent)
          ->gameObject();
  m->saveDataPortedLabel->SetActive(false);
  m->saveDataDamagedLabel =
      menu::Bilingual(
          notesBox, "SaveDataDamagedLabel", "Сохранение не удалось прочитать, его копия сохранена",
          "The saved data could not be read; a copy of it was kept",
          {{0, 170}, {1040, 44}, {0.5f, 0}}, 28, TextAnchor::MiddleCenter, Theme::danger)
          ->gameObject();
  m->saveDataDamagedLabel->SetActive(false);

  m->adConfirmPanel =
      ConfirmPanel(b, "AdConfirmPanel", "Посмотреть рекламу,<br>чтобы открыть этот режим?",
                   "Watch an ad<br>to unlock this mode?", [m](bool yes) {
                     // Refusing needs no action, since the panel has already hidden itself.
                     if (yes) m->ConfirmAdsModeUnlock();
                   });

  // Side buttons, bottom right.
  Place side{{-120, 0}, {420, 80}, {1, 0}, {1, 0.5f}};
  // The next button's height, lowered by 100 after each one: settings 600, statistics 500, notes
  // 400.
  float y = 600;
  // Capturing by reference is fine here because the helper is called only while this function
  // runs. The click callbacks passed to it capture by value, since they are used later.
  auto sideButton = [&](const std::string& name, const std::string& rus, const std::string& eng,
                        std::function<void()> fn) {
    Place p = side;
    p.pos.y = y;
    y -= 100;
    return menu::BilingualButton(main, name, rus, eng, p, std::move(fn));
  };
  sideButton("SettingsButton", "Настройки", "Settings",
             [settingsPanel] { settingsPanel->SetActive(true); });
  sideButton("StatsButton", "Статистика", "Statistics", [m, statsPanel] {
    // The figures are refreshed before the panel appears, so it opens with current numbers.
    m->UpdateStats();
    statsPanel->SetActive(true);
  });
  sideButton("UpdateNotesButton", "Что нового", "What's new", [m] {
    // Opening the notes by hand clears both save messages, leaving just the notes.
    m->saveDataPortedLabel->SetActive(false);
    m->saveDataDamagedLabel->SetActive(false);
    m->updateNotesPanel->SetActive(true);
  });
  // The height is saved and restored so that More games and Quit take the same slot, at 300.
  // Without the reset, Quit would land at 200.
  float linkY = y;
  m->moreGamesBtn =
      sideButton("MoreGamesButton", "Другие игры", "More games", [m] { m->MoreGames(); });
  y = linkY;
  m->quitBtn = sideButton("QuitButton", "Выход", "Quit", [m] { m->QuitTheGame(); });

  // Bottom line: version, tip, test build mark.
  m->versionTxt = ui::MakeLabel(main, "VersionText", "", {{40, 40}, {700, 40}, {0, 0}, {0, 0}}, 26,
                                TextAnchor::LowerLeft, Theme::textDim);
  TextTranslator* tip =
      menu::Bilingual(main, "TipText", "Совет: ", "Tip: ", {{0, 175}, {1000, 100}, {0.5f, 0}}, 30,
                      TextAnchor::MiddleCenter, Theme::textDim);
  // The label has to catch raycasts for the Button added to it below to receive clicks.
  tip->txt->raycastTarget = true;
  m->tipsTxt = tip->gameObject()->AddComponent<TipsText>();
  m->tipsTxt->tipsData = TextAsset::Load("texts/tips.txt");
  {
    // A click on the tip shows the next one.
    TipsText* tips = m->tipsTxt;
    tip->gameObject()->AddComponent<Button>()->onClick.push_back([tips] {
      tips->NextTip();
      tips->UpdateTip();
    });
  }
  m->_betaTestingPanel = menu::Bilingual(main, "BetaTestingPanel", "ТЕСТОВАЯ СБОРКА", "TEST BUILD",
                                         {{-40, -40}, {500, 50}, {1, 1}, {1, 1}}, 30,
                                         TextAnchor::UpperRight, Theme::danger)
                             ->gameObject();

  ui::BuildFlashingNotice(main);
  // Both full-screen panels share the overlay canvas, and the black one is made second so that the
  // fade also covers the loading panel.
  m->loadingPanel = menu::MakeLoadingPanel(overlay);
  menu::MakeBlackPanel(overlay);
  // This component looks for the manager's pending LoadLevel call in each Update, and on finding
  // it finishes the remaining level content behind the loading panel.
  GameObject::Create("LevelPrep")->AddComponent<MenuLevelPrep>();
}

}  // namespace ns::content
