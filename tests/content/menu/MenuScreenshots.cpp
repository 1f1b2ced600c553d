/*
 * Takes pictures of the menu, its settings and statistics panels and both result scenes in a real
 * window. ShotDriver changes the screen at 3, 5, 7 and 9 seconds, while the screenshot list fires
 * in between, at least 1.5 s after each change so that the new screen has settled. The two
 * timetables depend on each other: move a step and its picture must move too.
 */
#include <cstdlib>

#include "backend/Backend.h"
#include "content/Scenes.h"
#include "content/ShotSession.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/frontend/MainMenuManager.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// Walks through the menu's panels and both result scenes on a timetable, for the screenshots.
class ShotDriver : public Component {
 public:
  // The driver loads scenes itself at 7 and 9 seconds and must outlive them, or the later steps
  // would never run.
  void Awake() override { DontDestroyOnLoad(gameObject()); }
  void Update() override {
    // Steps are told apart by their whole second, so each needs its own, below 16 to stay inside
    // done_; 3.2 and 3.7 would share slot 3.
    auto at = [&](float t) { return Time::time >= t && !done_[int(t)]; };
    auto mark = [&](float t) { done_[int(t)] = true; };
    if (at(3)) {
      mark(3);
      if (GameObject* p = GameObject::Find("SettingsButton")) p->GetComponent<Button>()->Click();
    }
    if (at(5)) {
      mark(5);
      if (GameObject* p = GameObject::Find("SettingsPanel")) p->SetActive(false);
      if (GameObject* p = GameObject::Find("StatsButton")) p->GetComponent<Button>()->Click();
    }
    if (at(7)) {
      mark(7);
      // Set before the load so the result scenes have figures to show: a time of 312 against the
      // 280 stored for mode 1, and 3 levers for the death scene.
      GameManager::CompletionTime = 312;
      GameManager::LeverCount = 3;
      if (GameData::data) {
        GameData::data->gameMode = 1;
        GameData::data->speedrunCounter[1] = 280;
      }
      SceneManager::LoadScene(2);
    }
    if (at(9)) {
      mark(9);
      SceneManager::LoadScene(3);
    }
  }

 private:
  bool done_[16] = {};
};

// Writes menu, settings, statistics and both result scenes to $NOSIGNAL_SHOTS_DIR in the
// language of $NOSIGNAL_SHOTS_LANG. Off unless asked for; needs a display (xvfb-run).
TEST(MenuScreenshots, WritesTheFrontEndScreens) {
  const std::string d = ShotSession::Dir();
  if (d.empty()) GTEST_SKIP() << "set NOSIGNAL_SHOTS_DIR to write screenshots";
  const std::string l = ShotSession::Lang();
  auto backend = ShotSession::Open(l);
  if (!backend) GTEST_SKIP() << "no window backend here";
  auto& o = LaunchOptions::Get();
  o.screenshots = {{d + "menu_" + l + ".png", 2.5},
                   {d + "settings_" + l + ".png", 4.5},
                   {d + "stats_" + l + ".png", 6.5},
                   {d + "completed_" + l + ".png", 8.8},
                   {d + "death_" + l + ".png", 10.8}};
  EXPECT_EQ(ShotSession::Run<ShotDriver>(*backend, "ShotDriver"), 0);
}

}  // namespace
}  // namespace ns::test
