#include "game/frontend/MenuPanel.h"

#include "support/TestWorld.h"

namespace ns {
namespace {

using MenuPanelTest = test::EngineTest;

// The stamps are frame numbers, and every run counts frames from zero again: a stamp left
// from an earlier run must not claim this run's frame.
TEST_F(MenuPanelTest, AnEscapeTakenInAnEarlierRunIsNotTakenAgainAtTheSameFrame) {
  auto run = [&](bool pressEscape) {
    int cancels = 0;
    GameObject::Create("Confirm")->AddComponent<MenuPanel>()->onCancel = [&] { ++cancels; };
    RunFrames(3);
    if (pressEscape) input.Tap(KeyCode::Escape);
    RunFrames(1);
    return cancels;
  };
  ASSERT_EQ(run(true), 1);
  ASSERT_TRUE(MenuPanel::EscapeTakenThisFrame());

  Engine::Reset();
  EXPECT_EQ(run(false), 0);
  EXPECT_FALSE(MenuPanel::EscapeTakenThisFrame())
      << "frame " << Time::frameCount << " took no Escape in this run";
}

}  // namespace
}  // namespace ns
