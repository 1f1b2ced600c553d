/*
 * Assembles the win screen and the death screen object by object. Both builders make the run
 * objects, a tinted backdrop and a canvas, then create a scene manager and store pointers to the
 * labels in it. The retry and menu buttons call back into that manager, so it has to exist before
 * ResultButtons runs. The loading and black panels follow, and the autoplay hook comes last. The
 * death screen also shows a tip and receives a lever total counted from the level map file.
 */
#include "content/Scenes.h"
#include "content/level/LevelMap.h"
#include "content/menu/MenuSceneParts.h"
#include "content/ui/Widgets.h"
#include "engine/core/Log.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Render.h"
#include "game/bot/AutoplayRounds.h"
#include "game/frontend/DeathSceneManager.h"
#include "game/frontend/LevelCompletedSceneManager.h"
#include "game/frontend/TextAsset.h"
#include "game/frontend/TipsText.h"

namespace ns::content {

namespace {

using ui::Place;
using ui::Theme;

// Shows a fresh tip once the scene starts.
class TipOnStart : public Component {
 public:
  void Start() override {
    // TipsText is looked up on the same object, so the two components must share one; without it
    // the label keeps its plain prefix.
    if (auto* tips = GetComponent<TipsText>()) tips->UpdateTip();
  }
};

// The number of levers of the level the player just left.
int LevelLeverCount() {
  // The count is kept for the life of the process, with -1 meaning not read yet. A failed load
  // returns 0 but leaves -1 in place, so the next death screen tries the file again.
  static int count = -1;
  if (count < 0) {
    auto loaded = LevelLoader::LoadFile(LevelLoader::AssetsDir() + "/levels/level1.txt");
    if (loaded.map) {
      count = int(loaded.map->Of("lever").size());
    } else {
      Log::Warning("Death scene: level map unreadable (" + Log::Outside(loaded.error, 400) + ")");
      return 0;
    }
  }
  return count;
}

// The bot's way on from a result screen.
void AutoplayNextRound(ResultSceneManager* m) {
  // The manager pointer is stored right after creation, so call this once the manager and its
  // scene are built.
  if (LaunchOptions::Get().autoplay)
    GameObject::Create("AutoplayRounds")->AddComponent<AutoplayRounds>()->manager = m;
}

void ResultBackdrop(const Color& tint) {
  RenderSettings::ambientLight = {0.03f, 0.03f, 0.03f, 1};
  RenderSettings::fog = false;
  menu::MakeCamera({0, 1.6f, -3}, {0, 1.6f, 0});
  GameObject* canvas = ui::MakeCanvas("Backdrop", -10);
  // The tint covers the whole screen, so it is taken out of raycasts and does not catch clicks.
  ui::MakeFullPanel(canvas, "Tint", tint)->raycastTarget = false;
}

// The callbacks are taken by value and moved into the buttons. Offsets of -250 and 250 with a
// width of 420 leave a gap of 500 - 420 = 80 between the two.
void ResultButtons(GameObject* canvas, std::function<void()> retry, std::function<void()> toMenu) {
  menu::BilingualButton(canvas, "RetryButton", "Ещё раз", "Play again",
                        {{-250, 170}, {420, 96}, {0.5f, 0}}, std::move(retry), 40,
                        Theme::buttonAccent);
  menu::BilingualButton(canvas, "MenuButton", "В меню", "Main menu",
                        {{250, 170}, {420, 96}, {0.5f, 0}}, std::move(toMenu), 40);
  menu::Bilingual(canvas, "KeysHint", "Enter: ещё раз, Esc: в меню",
                  "Enter: play again, Esc: main menu", {{0, 90}, {900, 40}, {0.5f, 0}}, 24,
                  TextAnchor::MiddleCenter, Theme::textDim);
}

}  // namespace

void BuildLevelCompletedScene() {
  menu::MakeRunObjects();
  ResultBackdrop({0.03f, 0.05f, 0.04f, 1});
  GameObject* canvas = ui::MakeCanvas("GAME_UI");
  auto* m =
      GameObject::Create("LevelCompletedSceneManager")->AddComponent<LevelCompletedSceneManager>();
  // The top strip stays free for the banner.
  menu::Bilingual(canvas, "Title", "ВЫ ВЫБРАЛИСЬ", "YOU GOT OUT",
                  {{0, -260}, {1400, 130}, {0.5f, 1}}, 100, TextAnchor::MiddleCenter,
                  Theme::accent);
  // This label and the two below start empty; the manager gets the pointers and the text is not
  // set here.
  m->gameModeNameTxt = ui::MakeLabel(canvas, "GameModeName", "", {{0, -370}, {1000, 60}, {0.5f, 1}},
                                     44, TextAnchor::MiddleCenter, Theme::textDim);
  m->timeTxt = ui::MakeLabel(canvas, "TimeText", "", {{0, 20}, {1200, 70}}, 52);
  m->speedrunTimeTxt = ui::MakeLabel(canvas, "RecordText", "", {{0, -60}, {1200, 60}}, 44,
                                     TextAnchor::MiddleCenter, Theme::accent);
  // Both lambdas hold the raw manager pointer, so the manager must live as long as the buttons can
  // be clicked.
  ResultButtons(
      canvas, [m] { m->RetryRequest(); }, [m] { m->ToMainMenuRequest(); });
  m->loadingPanel = menu::MakeLoadingPanel(canvas);
  menu::MakeBlackPanel(canvas);
  AutoplayNextRound(m);
}

void BuildDeathScene() {
  menu::MakeRunObjects();
  ResultBackdrop({0.07f, 0.015f, 0.015f, 1});
  GameObject* canvas = ui::MakeCanvas("GAME_UI");
  auto* m = GameObject::Create("DeathSceneManager")->AddComponent<DeathSceneManager>();
  menu::Bilingual(canvas, "Title", "СИГНАЛ ПОТЕРЯН", "SIGNAL LOST",
                  {{0, -200}, {1400, 130}, {0.5f, 1}}, 100, TextAnchor::MiddleCenter,
                  Theme::danger);
  m->gameModeTxt =
      menu::Bilingual(canvas, "GameModeText", "Режим:", "Mode:", {{0, 150}, {1200, 60}}, 42,
                      TextAnchor::MiddleCenter, Theme::textDim);
  m->timeTxt = menu::Bilingual(canvas, "TimeText",
                               "Вы продержались:", "Time survived:", {{0, 60}, {1200, 64}}, 48);
  m->leverTxt = menu::Bilingual(canvas, "LeverText",
                                "Рычагов потянуто:", "Levers pulled:", {{0, -20}, {1200, 64}}, 48);
  m->tipTxt = menu::Bilingual(canvas, "TipText", "Совет: ", "Tip: ", {{0, -160}, {1300, 120}}, 32,
                              TextAnchor::MiddleCenter, Theme::textDim);
  auto* tips = m->tipTxt->gameObject()->AddComponent<TipsText>();
  // The tip data is assigned before TipOnStart is added, so it is in place when Start asks for a
  // tip.
  tips->tipsData = TextAsset::Load("texts/tips.txt");
  m->tipTxt->gameObject()->AddComponent<TipOnStart>();
  m->totalLeverCount = LevelLeverCount();
  ResultButtons(
      canvas, [m] { m->RetryRequest(); }, [m] { m->ToMainMenuRequest(); });
  m->loadingPanel = menu::MakeLoadingPanel(canvas);
  menu::MakeBlackPanel(canvas);
  AutoplayNextRound(m);
}

}  // namespace ns::content
