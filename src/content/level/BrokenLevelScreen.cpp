/*
 * Puts up a camera and a canvas with the error between a bilingual title and a return notice, then
 * adds a component to the canvas that decides how the screen ends. In a window, that component
 * schedules a return to scene 0 and lets input bring it forward. A headless run quits from Start
 * before anything is scheduled.
 */
#include "content/level/BrokenLevelScreen.h"

#include "content/menu/MenuSceneParts.h"
#include "content/ui/Widgets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/LaunchOptions.h"

namespace ns::content {

namespace {

class BrokenLevelScreen : public Component {
 public:
  static constexpr float kShowSeconds = 8;

  void Start() override {
    if (LaunchOptions::Get().headless) {
      Log::Error("The level cannot be played; quitting");
      Engine::RequestQuit(1);
      return;
    }
    Time::timeScale = 1;
    Cursor::lockState = CursorLockMode::None;
    Cursor::visible = true;
    Invoke("ToMainMenu", kShowSeconds, [] { SceneManager::LoadScene(0); });
  }
  void Update() override {
    // A key or a click goes back at once, after a moment to read the message.
    if (shownFor_ += Time::unscaledDeltaTime; shownFor_ < 1) return;
    // The pending call doubles as a guard. Start schedules none in a headless run, so input does
    // nothing there, and cancelling it here keeps a second press from loading the menu again.
    if (IsInvoking("ToMainMenu") && (Input::anyKeyDown() || Input::GetMouseButtonDown(0))) {
      CancelInvoke();
      SceneManager::LoadScene(0);
    }
  }

 private:
  float shownFor_ = 0;
};

}  // namespace

void BuildBrokenLevelScreen(const std::string& error) {
  // The camera stands three units back at eye height and looks level along +Z.
  menu::MakeCamera({0, 1.6f, -3}, {0, 1.6f, 0});
  GameObject* canvas = ui::MakeCanvas("GAME_UI");
  ui::MakeFullPanel(canvas, "Backdrop", {0.04f, 0.02f, 0.02f, 1});
  menu::Bilingual(canvas, "Title", "Уровень не загрузился", "The level could not be loaded",
                  {{0, 160}, {1600, 100}}, 72, TextAnchor::MiddleCenter, ui::Theme::danger);
  ui::MakeLabel(canvas, "Problem", Log::Outside(error, 300), {{0, 0}, {1600, 160}}, 32,
                TextAnchor::MiddleCenter, ui::Theme::text);
  menu::Bilingual(canvas, "Back", "Возврат в меню...", "Back to the main menu...",
                  {{0, -160}, {1600, 60}}, 36, TextAnchor::MiddleCenter, ui::Theme::textDim);
  canvas->AddComponent<BrokenLevelScreen>();
}

}  // namespace ns::content
