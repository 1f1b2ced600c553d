/*
 * Runs a LampFlicker on a bare light for 2400 frames, once as made and once with reduced flashing,
 * and compares the busiest second and the darkest moment of the two runs.
 */
#include <gtest/gtest.h>

#include "content/level/LampFlicker.h"
#include "engine/render/ComfortSettings.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// A failing tube over half a minute: how often its light changes in the busiest second, and
// how dark its darkest moment is.
class LampFlickerComfort : public EngineTest {
 protected:
  struct Seen {
    int worstSecond = 0;
    float darkest = 1;
  };
  Seen Watch() {
    GameObject* go = GameObject::Create("Lamp");
    auto* lamp = go->AddComponent<Light>();
    auto* f = go->AddComponent<content::LampFlicker>();
    f->lamp = lamp;
    std::vector<double> times;
    float last = lamp->intensity;
    Seen s;
    for (int i = 0; i < 60 * 40; ++i) {
      RunFrames(1);
      // A change is any frame whose intensity differs from the last, so a gradual fade would count
      // once per frame.
      if (lamp->intensity != last) times.push_back(Time::timeAsDouble);
      last = lamp->intensity;
      s.darkest = std::min(s.darkest, last);
    }
    for (size_t i = 0; i < times.size(); ++i) {
      int n = 0;
      // The tolerance leaves out a change exactly one second later: changes at 0, 0.3, 0.6 and 1.0
      // count as 3, not 4.
      for (size_t j = i; j < times.size() && times[j] < times[i] + 1.0 - 1e-6; ++j) ++n;
      s.worstSecond = std::max(s.worstSecond, n);
    }
    Destroy(go);
    RunFrames(1);
    return s;
  }
};

TEST_F(LampFlickerComfort, ReducedFlashingHoldsTheTubeToThreeSofterChangesASecond) {
  const Seen stock = Watch();
  EXPECT_GT(stock.worstSecond, 3) << "as made, a burst stutters fast";
  // The flag is static, so the stock run has to come before it.
  ComfortSettings::reduceFlashing = true;
  const Seen reduced = Watch();
  EXPECT_LE(reduced.worstSecond, 3);
  EXPECT_GE(reduced.darkest, 0.5f - 1e-4f) << "a blackout only halves the light";
  EXPECT_LT(stock.darkest, 0.2f);
}

}  // namespace
}  // namespace ns::test
