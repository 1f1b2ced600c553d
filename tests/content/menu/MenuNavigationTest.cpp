/*
 * Works the real menu scene by keyboard and gamepad alone, checking where the focus lands, what
 * opens and closes, and what is stored. One test plays a timed key script through an input
 * overlay; the other taps pad buttons and runs frames after each. SetUp leaves the menu loaded and
 * 1.5 s old, and both tests count on that starting point.
 */
#include "content/Scenes.h"
#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/UINavigation.h"
#include "game/core/GameData.h"
#include "game/core/GameSettings.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/SettingsTabs.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// The real menu worked without the mouse: keys through an input script, and a gamepad.
class MenuNavigation : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::Reset();
    LaunchOptions::Get().hostCalls.clear();
    content::RegisterScenes();
    SceneManager::Register(1, "Level", [] { GameObject::Create("LevelMarker"); });
    Application::SetPlatform(RuntimePlatform::Desktop);
    Application::SetSystemLanguage("en");
    SceneManager::LoadScene(0);
    RunSeconds(1.5f);
  }
  void TearDown() override {
    // The overlay is a raw pointer to a player that lives in the test body and is gone by now, so
    // it must be dropped before anything reads input again.
    Input::SetOverlay(nullptr);
    EngineTest::TearDown();
    GameData::Reset();
  }
  std::string Focused() const {
    GameObject* f = UINavigation::focused();
    return f ? f->name : "";
  }
  // Looked up through its parent so that the panel is found when closed too; the tests read
  // activeSelf after it has been put away.
  GameObject* SettingsPanelObject() const {
    return GameObject::Find("MenuPanels")->transform().Find("SettingsPanel")->gameObject();
  }
};

TEST_F(MenuNavigation, KeysFromAScriptChangeSettingsAndLeaveThemSaved) {
  std::vector<InputAction> actions;
  std::string error;
  ASSERT_TRUE(InputScript::Parse(R"(
    2.0 key tap Down      # shows the focus: the first launch's flashing switch, topmost
    2.2 key tap Return    # turns "Reduce flashing" on
    2.4 key tap Down      # the Settings button
    2.6 key tap Return    # opens the settings, focus on the first tab
    2.8 key tap Right
    3.0 key tap Right
    3.2 key tap Right
    3.4 key tap Right     # the Controls tab, and its page
    3.6 key tap Down      # sensitivity
    3.8 key tap Right     # one step up
    4.0 key tap Down      # invert vertical look
    4.2 key tap Return
    4.4 key tap Escape    # closes and saves
  )",
                                 actions, error))
      << error;
  InputScriptPlayer player(std::move(actions));
  Input::SetOverlay(&player);
  // Script times are on the clock that SetUp has already run to 1.5 s: the first key, at 2.0,
  // comes about half a second from here, inside the limit. Each wait below ends as soon as its
  // step shows, so the next one starts from there.
  ASSERT_TRUE(RunUntil([] { return UINavigation::focusVisible(); }, 1.5f));
  EXPECT_EQ(Focused(), "ReduceFlashingToggle");
  ASSERT_TRUE(RunUntil([] { return GameSettings::current().reduceFlashing; }, 0.5f));
  ASSERT_TRUE(RunUntil([this] { return SettingsPanelObject()->activeSelf(); }, 1));
  RunFrames(2);
  EXPECT_EQ(Focused(), "ViewTab");
  auto* tabs = SettingsPanelObject()->GetComponentInChildren<SettingsTabs>();
  // Four Right taps lead from tab 0 to tab 4, and the page changes with the focus, without Return.
  ASSERT_TRUE(RunUntil([&] { return tabs->current() == 4; }, 1.5f)) << Focused();
  ASSERT_TRUE(RunUntil([] { return GameSettings::current().invertLook; }, 1.5f)) << Focused();
  ASSERT_TRUE(RunUntil([this] { return !SettingsPanelObject()->activeSelf(); }, 1));
  EXPECT_EQ(player.misses(), 0);
  EXPECT_EQ(Focused(), "SettingsButton") << "the focus comes back to where the panel opened";

  // One step is a twentieth of 9.9, or 0.495, which takes the sensitivity from 2 to 2.495. The
  // stored text is matched only as far as 2.49, so the way the last digits are printed does not
  // matter.
  EXPECT_NEAR(GameData::data->sensitivity, 2 + 9.9f / 20, 1e-4f);
  ASSERT_TRUE(store().Get(GameData::kStoreKey));
  EXPECT_NE(store().Get(GameData::kStoreKey)->find("\"sensitivity\":2.49"), std::string::npos);
  // Sensitivity is kept in the key-value store, the other two settings in the settings file. The
  // cast is unchecked and relies on the test world having put a MemorySettingsStore in place.
  auto& settingsFile = static_cast<MemorySettingsStore&>(SettingsStore::Current());
  ASSERT_TRUE(settingsFile.text);
  EXPECT_NE(settingsFile.text->find("\"invertLook\": true"), std::string::npos);
  EXPECT_NE(settingsFile.text->find("\"reduceFlashing\": true"), std::string::npos);
  Vector4 ring;
  EXPECT_TRUE(UINavigation::FocusRect(ring)) << "the focused control is marked";
}

TEST_F(MenuNavigation, AGamepadOpensTurnsPagesAndGoesBack) {
  auto pad = [&](PadButton b) {
    input.TapPad(b);
    RunFrames(2);
  };
  pad(PadButton::DpadDown);
  // The first push only brings up the focus, on the topmost control; the second moves it on to the
  // settings button.
  pad(PadButton::DpadDown);
  EXPECT_EQ(Focused(), "SettingsButton");
  pad(PadButton::A);
  ASSERT_TRUE(SettingsPanelObject()->activeSelf());
  auto* tabs = SettingsPanelObject()->GetComponentInChildren<SettingsTabs>();
  pad(PadButton::RightBumper);
  pad(PadButton::RightBumper);
  EXPECT_EQ(tabs->current(), 2);
  pad(PadButton::LeftBumper);
  EXPECT_EQ(tabs->current(), 1);
  // The left stick moves the focus too, once per push and again while held.
  input.next.leftStick = {0, -1};
  RunFrames(1);
  input.next.leftStick = {0, 0};
  RunFrames(1);
  EXPECT_NE(Focused(), "");
  pad(PadButton::B);
  EXPECT_FALSE(SettingsPanelObject()->activeSelf());
  EXPECT_FALSE(Engine::quitRequested()) << "B goes back; it never quits the game";
  // With no panel open, B still does nothing drastic, unlike Escape, which quits from there in
  // MenuSceneTest.
  pad(PadButton::B);
  EXPECT_FALSE(Engine::quitRequested());
}

}  // namespace
}  // namespace ns::test
