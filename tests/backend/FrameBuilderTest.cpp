/*
 * Checks that a world without a camera still yields a frame whose interface list holds the one
 * image on its canvas.
 */
#include <gtest/gtest.h>

#include "backend/desktop/FrameBuilder.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

class FrameBuilderTest : public EngineTest {};

TEST_F(FrameBuilderTest, NoCameraStillGivesTheInterface) {
  auto* canvas = GameObject::Create("GAME_UI")->AddComponent<Canvas>();
  auto* img = GameObject::Create("panel", canvas->transform());
  img->AddComponent<RectTransform>();
  img->AddComponent<Image>();
  FrameList f;
  FrameBuilder::Build(f);
  EXPECT_FALSE(f.hasCamera);
  // The frame points at the builder's shared list and does not own a copy.
  ASSERT_EQ(f.ui, &FrameBuilder::uiList());
  EXPECT_EQ(f.ui->quads.size(), 1u);
}

}  // namespace
}  // namespace ns::test
