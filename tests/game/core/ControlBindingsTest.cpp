/*
 * Covers how controls are bound to player actions, from the table itself up to the settings
 * screen. The rule behind most checks is that a control belongs to at most one action, whether the
 * binding comes from code, from a settings file or from a key captured in the panel. Refused
 * changes leave the table as it was and give a message for the player. The current settings are
 * shared by the whole process, so tests that touch them outside the engine fixture put them back.
 */
#include <gtest/gtest.h>

#include "engine/platform/SettingsStore.h"
#include "engine/ui/UINavigation.h"
#include "game/core/ControlBindings.h"
#include "game/core/GameSettings.h"
#include "game/frontend/KeyBindingsGroup.h"
#include "game/frontend/SettingsPanel.h"
#include "game/player/BoundKeyTips.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

using B = InputBinding;
using A = PlayerAction;

// Slots 0 and 1 take a key or a mouse button and slot 2 takes a gamepad button. The cases cover
// the three kinds of refusal, namely a control in use, a key the game reserves and the wrong
// device for the slot, and then two accepted bindings.
TEST(ControlBindings, AControlServesOneActionAndTheRefusalSaysWhy) {
  struct Case {
    A action;
    int slot;
    InputBinding b;
    bool ok;
    const char* message;  // English, when refused
  } cases[] = {
      {A::Run, 0, B::Key(KeyCode::Q), false, "Q is already used for Almond water"},
      {A::Run, 1, B::Mouse(0), false, "LMB is already used for Use"},
      {A::Scanner, 2, B::Pad(PadButton::A), false, "(A) is already used for Use"},
      {A::Run, 0, B::Key(KeyCode::Escape), false, "Escape is kept by the game"},
      {A::Run, 0, B::Key(KeyCode::F11), false, "F11 is kept by the game"},
      {A::Run, 0, B::Pad(PadButton::RightBumper), false, "This one takes a key or a mouse button"},
      {A::Run, 2, B::Key(KeyCode::G), false, "This one takes a gamepad button"},
      {A::Run, 1, B::Key(KeyCode::G), true, ""},
      {A::Run, 2, B::Pad(PadButton::LeftThumb), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case starts from the defaults, so a binding accepted in one cannot cause a conflict in
    // the next.
    ControlBindings b = ControlBindings::Defaults();
    const auto r = b.Bind(c.action, c.slot, c.b);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.eng, c.message);
    if (!c.ok) {
      EXPECT_EQ(b, ControlBindings::Defaults()) << "a refusal changes nothing";
    } else {
      EXPECT_EQ(b.Get(c.action, c.slot), c.b);
    }
  }
}

TEST(ControlBindings, TheSameControlMovesBetweenAnActionsSlotsAndNoControlIsShared) {
  ControlBindings b = ControlBindings::Defaults();
  // W is already this action's key in slot 0. Owning it is no conflict, so the binding moves to
  // slot 1 and leaves slot 0 empty.
  ASSERT_TRUE(b.Bind(A::MoveForward, 1, B::Key(KeyCode::W)).ok);
  EXPECT_EQ(b.Get(A::MoveForward, 1), B::Key(KeyCode::W));
  EXPECT_TRUE(b.Get(A::MoveForward, 0).empty()) << "moved, not doubled";
  // After any accepted change every control still has at most one owner.
  ASSERT_TRUE(b.Bind(A::Interact, 0, B::Key(KeyCode::F)).ok);
  ASSERT_TRUE(b.Bind(A::Run, 1, B::Key(KeyCode::E)).ok) << "E is free again";
  // Looks up every bound control in reverse. If two slots held the same one, FindOwner could name
  // only one of them and the other would fail here.
  for (int a = 0; a < kPlayerActions; ++a)
    for (int s = 0; s < ControlBindings::kSlots; ++s) {
      const InputBinding& x = b.Get(A(a), s);
      A owner;
      int slot;
      if (x.empty()) continue;
      ASSERT_TRUE(b.FindOwner(x, owner, slot));
      EXPECT_EQ(int(owner), a);
      EXPECT_EQ(slot, s);
    }
}

TEST(ControlBindings, AFileThatGivesOneKeyToTwoActionsKeepsItForTheFirstOnly) {
  GameSettings s;
  std::vector<std::string> problems;
  ASSERT_TRUE(GameSettings::FromJson(
      R"({"bindings": {"run": ["E"], "interact": ["E", "MouseLeft", "PadA"]}})", s, problems));
  EXPECT_EQ(s.bindings.Get(A::Run, 0), B::Key(KeyCode::E));
  // The refused E leaves the slot empty, with no default filled in, and the rest of the entry
  // still loads. The problem text names both the action and the key, so a player can find the
  // line.
  EXPECT_TRUE(s.bindings.Get(A::Interact, 0).empty());
  EXPECT_EQ(s.bindings.Get(A::Interact, 1), B::Mouse(0));
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].find("\"interact\" = \"E\""), std::string::npos) << problems[0];
}

TEST(ControlBindings, TipsNameTheBoundKeysOrThePadsButtons) {
  // Starts from known settings, because the tips are read from the shared current ones.
  GameSettings::current() = GameSettings();
  ASSERT_TRUE(GameSettings::current().bindings.Bind(A::Interact, 0, B::Key(KeyCode::F)).ok);
  const auto keys = BoundKeyTips::Lines(false, false);
  EXPECT_EQ(keys[0], "WASD - walk");
  EXPECT_EQ(keys[2], "F / LMB - use");
  EXPECT_EQ(keys[5], "Esc / Tab - pause");
  // With both flags set, the same lines come out in Russian and name the gamepad's buttons.
  const auto pad = BoundKeyTips::Lines(true, true);
  EXPECT_EQ(pad[0], "Левый стик - идти");
  EXPECT_EQ(pad[2], "(A) - использовать");
  EXPECT_EQ(pad[1], "LB - бежать");
  GameSettings::current() = GameSettings();
}

// Sets up a settings panel with only the key bindings group, enough to run a real capture through
// frames. The panel owns the group; the raw pointer kept here is valid only as long as the panel
// holds it.
class KeyCapture : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* go = GameObject::Create("Settings");
    go->AddComponent<RectTransform>();
    panel = go->AddComponent<SettingsPanel>();
    auto g = std::make_unique<KeyBindingsGroup>();
    // Taken before the unique_ptr is moved into the panel, after which g is empty.
    group = g.get();
    GameObject* page = GameObject::Create("Keys", &go->transform());
    group->capture = page->AddComponent<BindingCapture>();
    group->message = page->AddComponent<Text>();
    group->Bind(*panel);
    panel->AddGroup(std::move(g));
    panel->initializing = false;
    RunFrames(1);
  }
  void Tap(KeyCode k) {
    input.Tap(k);
    RunFrames(1);
  }
  SettingsPanel* panel = nullptr;
  KeyBindingsGroup* group = nullptr;
};

TEST_F(KeyCapture, TheNextKeyIsTakenAConflictIsRefusedAndEscapeOnlyCancels) {
  group->StartCapture(A::Run, 1);
  EXPECT_TRUE(UINavigation::InputCaptured()) << "keys belong to the capture meanwhile";
  Tap(KeyCode::G);
  EXPECT_EQ(GameSettings::current().bindings.Get(A::Run, 1), B::Key(KeyCode::G));
  // The capture holds the input through the frame that took the key, and lets go one frame later.
  // Otherwise the same key press could also act on the menu.
  RunFrames(1);
  EXPECT_FALSE(UINavigation::InputCaptured());
  ASSERT_EQ(EventsOf("settings").size(), 1u);
  // Index 1 in the event's list is slot 1, the slot that was just captured.
  EXPECT_EQ(EventsOf("settings")[0]["bindings"]["run"][1], "G");

  group->StartCapture(A::Run, 0);
  Tap(KeyCode::Q);
  EXPECT_EQ(group->lastMessage(), "Q is already used for Almond water");
  // The conflict is reported and the old binding stays, so a refused key never leaves the action
  // without a control.
  EXPECT_EQ(GameSettings::current().bindings.Get(A::Run, 0), B::Key(KeyCode::LeftShift));

  group->StartCapture(A::Scanner, 0);
  Tap(KeyCode::Escape);
  EXPECT_EQ(GameSettings::current().bindings.Get(A::Scanner, 0), B::Key(KeyCode::X));
  EXPECT_TRUE(UINavigation::InputCaptured()) << "the Escape that cancelled goes no further";
  RunFrames(1);
  EXPECT_FALSE(UINavigation::InputCaptured());

  group->StartCapture(A::Scanner, 2);
  Tap(KeyCode::H);  // a key does not answer a gamepad slot
  // The capture is still waiting after the wrong kind of input, so the next gamepad button
  // completes it.
  input.TapPad(PadButton::RightBumper);
  RunFrames(1);
  EXPECT_EQ(GameSettings::current().bindings.Get(A::Scanner, 2), B::Pad(PadButton::RightBumper));

  group->ResetToDefaults();
  EXPECT_EQ(GameSettings::current().bindings, ControlBindings::Defaults());
  // The cast relies on the test world having installed the in-memory settings store.
  auto& mem = static_cast<MemorySettingsStore&>(SettingsStore::Current());
  // Neither the bindings captured above nor the reset has reached the store yet; they live only in
  // the current settings until ApplySettings.
  EXPECT_FALSE(mem.text.has_value()) << "written when the panel applies, not before";
  panel->ApplySettings();
  ASSERT_TRUE(mem.text.has_value());
}

}  // namespace
}  // namespace ns::test
