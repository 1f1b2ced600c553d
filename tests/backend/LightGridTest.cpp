/*
 * Builds light grids from hand-made lamp lists and checks which lamp indices come back at a point,
 * in what order, and what is kept when there are more lights than fit.
 */
#include <gmock/gmock.h>

#include "backend/desktop/LightGrid.h"

namespace ns::test {
namespace {

LightItem Lamp(Vector3 p, float range = 7, float intensity = 1) {
  return {Light::Type::Point, p, {0, -1, 0}, Color(1, 1, 1, 1), intensity, range, 60};
}

TEST(LightGridTest, CellsListTheLampsThatReachThemStrongestFirst) {
  LightGrid g;
  // Two lamps with range 7 stand at x = 0 and 4, and one with range 5 at x = 40. The point at x =
  // 22 is 18 away from the nearest on either side, so its list is empty.
  g.Build({Lamp({0, 3, 0}), Lamp({4, 3, 0}), Lamp({40, 3, 0}, 5), Lamp({1, 3, 1}, 7, 0)});
  EXPECT_EQ(g.lightCount(), 3) << "a lamp at intensity 0 lights nothing";
  EXPECT_THAT(g.LightsAt({0.5f, 0, 0.5f}), ::testing::ElementsAre(0, 1));
  EXPECT_THAT(g.LightsAt({4.5f, 0, 0.5f}), ::testing::ElementsAre(1, 0));
  EXPECT_THAT(g.LightsAt({40, 0, 0}), ::testing::ElementsAre(2));
  EXPECT_THAT(g.LightsAt({22, 0, 0}), ::testing::IsEmpty());
  EXPECT_THAT(g.LightsAt({-500, 0, 0}), ::testing::IsEmpty());
}

TEST(LightGridTest, CrowdedCellsKeepTheStrongestAndSunsReachEverywhere) {
  std::vector<LightItem> lights;
  lights.push_back({Light::Type::Directional, {0, 0, 0}, {0, -1, 0}, Color(), 1, 0, 0});
  // The sun has index 0, so lamp i sits at index i + 1 with intensity 1 + i; the brightest, at 20,
  // is index 20.
  for (int i = 0; i < 20; ++i) lights.push_back(Lamp({0.1f * i, 3, 0}, 7, 1.f + i));
  LightGrid g;
  g.Build(lights);
  const auto at = g.LightsAt({0, 0, 0});
  ASSERT_EQ(at.size(), size_t(LightGrid::kPerCell));
  EXPECT_EQ(at[0], 0);   // the sun
  EXPECT_EQ(at[1], 20);  // the brightest lamp
  EXPECT_THAT(g.LightsAt({6, 0, 0}), ::testing::Contains(0));

  lights.assign(300, Lamp({0, 3, 0}));
  g.Build(lights);
  EXPECT_EQ(g.lightCount(), LightGrid::kMaxLights);
}

}  // namespace
}  // namespace ns::test
