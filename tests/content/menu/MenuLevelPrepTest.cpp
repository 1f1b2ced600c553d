/*
 * Clicks a mode button in the real menu and checks the order of what follows: the loading panel
 * comes up, the level's content is ready behind it, and only then does the scene change.
 */
#include <gtest/gtest.h>

#include "content/gen/LevelContentPrep.h"
#include "content/menu/MenuScenesFixture.h"
#include "engine/ui/UI.h"
#include "game/frontend/MainMenuManager.h"
#include "game/player/PlayerCntrl.h"

namespace ns::test {
namespace {

using MenuLevelPrepTest = MenuScenesFixture;

TEST_F(MenuLevelPrepTest, ChoosingAModeMakesTheLevelsContentBehindTheLoadingPanel) {
  // Takes the place of the fixture's marker scene at index 1, so that the real level is built and
  // leaves a PlayerCntrl behind.
  SceneManager::Register(1, "Level", content::BuildLevelScene);
  Launch(RuntimePlatform::Desktop);
  GameObject* mode = GameObject::Find("Mode1");
  ASSERT_NE(mode, nullptr);
  const Vector4 r = mode->GetComponent<RectTransform>()->ScreenRect();
  input.next.mousePosition = {r.x + r.z / 2, r.y + r.w / 2};
  input.next.mouseButtons[0] = true;
  RunFrames(1);
  input.next.mouseButtons[0] = false;
  RunFrames(1);
  ASSERT_TRUE(MainMenuManager::Instance->loadingPanel->activeSelf());
  // Made while the panel shows, before the level is asked for.
  EXPECT_TRUE(content::LevelContentPrep::Ready());
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
  // The load follows the click by about a second; 1.1 s steps just past it.
  RunSeconds(1.1f);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  EXPECT_NE(PlayerCntrl::Instance, nullptr);
}

}  // namespace
}  // namespace ns::test
